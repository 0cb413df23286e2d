// An empty entry point: the program builds and exits at once with success.
int main(){}
