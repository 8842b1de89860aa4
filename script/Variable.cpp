/*
 * Keeps variables in a list that owns them, with an index of plain pointers by name beside it;
 * adding, clearing and destroying each raise Generation.
 */
#include "Variable.h"

namespace korvanta {

TVariable* TVariableList::Find(const QString& UpperName) const {
    return m_byName.value(UpperName, nullptr);
}

TVariableList::~TVariableList() {
    ++Generation;
}

TVariable* TVariableList::Add(const QString& UpperName, std::unique_ptr<TVariable> Variable) {
    ++Generation;
    TVariable* added = Variable.get();
    m_items.emplace_back(UpperName, std::move(Variable));
    // The first of two equal names stays the one Find gives.
    if (!m_byName.contains(UpperName))
        m_byName.insert(UpperName, added);
    return added;
}

void TVariableList::Clear() {
    ++Generation;
    m_byName.clear();
    m_items.clear();
}

} // namespace korvanta
