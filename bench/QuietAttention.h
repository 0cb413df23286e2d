#pragma once

#include "shared/Attention.h"

// A benchmark's clock may ring; nothing is shown for it.
class QuietAttention final : public Attention
{
public:
    void alert(QWidget *) override {}
    void notify(const QString &, const QString &, Answered) override {}
    void withdraw() override {}
};
