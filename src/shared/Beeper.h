#pragma once

// One alarm beep. A call never blocks: a run of calls (the long alarm) is
// played one after another without freezing the window.
class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};
