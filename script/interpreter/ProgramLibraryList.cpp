#include "interpreter/ProgramLibraryList.h"

#include "interpreter/InterPr.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TProgramLibraryList> g_programLibraryList;
} // namespace

TProgramLibraryList::TProgramLibraryList() = default;

TProgramLibraryList::~TProgramLibraryList() {
    Clear();
}

TProgram* TProgramLibraryList::Find(const QString& FileName) const {
    for (const auto& [name, program] : m_items) {
        if (name == FileName)
            return program.get();
    }
    return nullptr;
}

TProgram* TProgramLibraryList::Add(const QString& FileName, std::unique_ptr<TProgram> Program) {
    m_items.emplace_back(FileName, std::move(Program));
    return m_items.back().second.get();
}

std::unique_ptr<TProgram> TProgramLibraryList::Take(int Index) {
    std::unique_ptr<TProgram> program = std::move(m_items.at(Index).second);
    m_items.erase(m_items.begin() + Index);
    return program;
}

void TProgramLibraryList::Clear() {
    // Newest first, as unuses frees them; each is out of the list before its instance goes.
    while (!m_items.empty())
        Take(Count() - 1).reset();
}

TProgramLibraryList& ProgramLibraryList() {
    // The shared run state is made first, so it is destroyed after the libraries whose instances
    // still take their try records off its stack.
    ScriptRuntime();
    return g_programLibraryList.Get();
}

} // namespace korvanta
