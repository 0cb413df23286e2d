// A command for the runner to launch: each start adds a line to the file
// named by CHIMEWELL_TEST_MARKS, so that a test counts the launches.

#include <cstdio>
#include <cstdlib>

int main()
{
    const char *marks = std::getenv("CHIMEWELL_TEST_MARKS");
    if (!marks)
        return 1;
    std::FILE *file = std::fopen(marks, "a");
    if (!file)
        return 1;
    std::fputs("launched\n", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
