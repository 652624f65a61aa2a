/*
 * Keeps one replaceable process-wide source of "now" in a function-local static. now() uses the
 * system clock while the source is empty, and ScopedFixedTime installs a fixed-time lambda,
 * restoring the saved source on destruction.
 */
#include "base/clock.h"

#include <utility>

namespace Clock {
namespace {
Source &installed()
{
    static Source source;
    return source;
}
} // namespace

QDateTime now()
{
    const Source &source = installed();
    return source ? source() : QDateTime::currentDateTime();
}

void setSource(Source source)
{
    installed() = std::move(source);
}

ScopedFixedTime::ScopedFixedTime(const QDateTime &fixed)
    : previous(installed())
{
    installed() = [fixed] { return fixed; };
}

ScopedFixedTime::~ScopedFixedTime()
{
    installed() = std::move(previous);
}

} // namespace Clock
