/*
 * Keeps the listeners of a row source and passes notices to them from a copy of the list, so that
 * they may leave during a call.
 */
#include "platform/gui/row_source.h"

#include "platform/gui/message_box.h"

#include <algorithm>

namespace velm::gui {

std::string RowSource::lockRefusal() const
{
    return kRecordLockedText;
}

RowSource::~RowSource()
{
    // Moving empties listeners_, so a removeListener() call from rowSourceGone() cannot disturb
    // this loop.
    const std::vector<RowSourceListener*> listeners = std::move(listeners_);
    for (RowSourceListener* listener : listeners)
        listener->rowSourceGone(this);
}

void RowSource::addListener(RowSourceListener* listener)
{
    // A listener added twice is still told once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RowSource::removeListener(RowSourceListener* listener)
{
    std::erase(listeners_, listener);
}

void RowSource::notify(RowNotice notice, int row)
{
    const std::vector<RowSourceListener*> listeners = listeners_;  // a listener may leave meanwhile
    for (RowSourceListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->rowSourceChanged(notice, row);
}

}  // namespace velm::gui
