/*
 * Ties script variables to their object records and lets them be found by name. A handle either
 * holds a record of its own or points to the handle that does. In a list the vector owns the
 * variables in declaration order, while the hash holds bare pointers to the first of each name, so
 * a change has to keep both in step. Adding, removing and clearing advance Generation, which marks
 * earlier lookups as out of date.
 */
#include "interpreter/Variable.h"

#include "interpreter/ScriptRuntime.h"
#include "objects/ObjVariable.h"

namespace korvanta {

TObjHandle::TObjHandle() = default;
TObjHandle::~TObjHandle() = default;

TObjHandle::TObjHandle(TObjHandle&& Other) noexcept
    : m_own(std::move(Other.m_own)), m_shared(std::exchange(Other.m_shared, nullptr)) {}

TObjHandle& TObjHandle::operator=(TObjHandle&& Other) noexcept {
    m_own = std::move(Other.m_own);
    m_shared = std::exchange(Other.m_shared, nullptr);
    return *this;
}

void TObjHandle::Reset(std::unique_ptr<TObjVariable> Object) {
    if (m_shared)
        m_shared->Reset(std::move(Object));
    else
        m_own = std::move(Object);
}

void TObjHandle::Share(TObjHandle& Other) {
    if (&Other == this)
        return;
    m_own.reset();
    // A parameter passed on shares the variable that owns the record.
    m_shared = Other.m_shared ? Other.m_shared : &Other;
}

void TObjHandle::Unshare(std::unique_ptr<TObjVariable> Object) {
    m_shared = nullptr;
    m_own = std::move(Object);
}

TVariable* TVariableList::Find(const QString& UpperName) const {
    return m_byName.value(UpperName, nullptr);
}

TVariableList::~TVariableList() {
    Clear();
}

TVariable* TVariableList::Add(const QString& UpperName, std::unique_ptr<TVariable> Variable) {
    ++Generation;
    TVariable* added = Variable.get();
    m_items.emplace_back(UpperName, std::move(Variable));
    // With X added twice, the hash keeps pointing to the earlier X; the later one waits in m_items
    // until Remove takes the first.
    if (!m_byName.contains(UpperName))
        m_byName.insert(UpperName, added);
    return added;
}

bool TVariableList::Remove(const QString& UpperName) {
    TVariable* variable = m_byName.take(UpperName);
    if (!variable)
        return false;
    ++Generation;
    // Must come before erase_if, which frees the variable.
    ScriptRuntimeForgetVariable(*variable);
    std::erase_if(m_items, [&](const auto& item) { return item.second.get() == variable; });
    // A later variable of the same name is found from now on.
    for (const auto& [name, item] : m_items) {
        if (name == UpperName) {
            m_byName.insert(name, item.get());
            break;
        }
    }
    return true;
}

void TVariableList::Clear() {
    ++Generation;
    for (const auto& item : m_items)
        ScriptRuntimeForgetVariable(*item.second);
    m_byName.clear();
    m_items.clear();
}

} // namespace korvanta
