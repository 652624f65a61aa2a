#pragma once

#include <QString>

// Progress of one long piece of work (an export, a load, a save). The work reports how far it has
// come; the answer says whether to go on. Work that is cancelled stops at the next step and
// removes what it has written.
class Progress
{
public:
    virtual ~Progress() = default;

    // done of the total steps are complete (total as given when the progress was asked for).
    // False once the user has asked to cancel.
    virtual bool advance(int done) = 0;
    // A new text for the current stage, for work with several stages.
    virtual void setLabel(const QString &label) = 0;
    virtual bool cancelled() const = 0;
};
