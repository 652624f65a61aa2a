/*
 * A Progress that shows nothing: every advance answers go on, and it is never cancelled.
 */
#pragma once

#include "base/progress.h"

// Progress nobody sees; never cancelled.
class SilentProgress : public Progress
{
public:
    bool advance(int) override { return true; }
    void setLabel(const QString &) override {}
    bool cancelled() const override { return false; }
};
