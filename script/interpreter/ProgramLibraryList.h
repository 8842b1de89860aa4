#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The libraries that uses statements loaded, keyed by full file name: one program object per file,
// shared by every program that imports it, from the first uses until unuses. The list owns the
// program objects and through them their instances; the UsesListe of an instance only points at
// them and is passed over once unuses freed them. Main thread only.
namespace korvanta {

class TProgram;

class TProgramLibraryList {
public:
    TProgramLibraryList();
    ~TProgramLibraryList();
    TProgramLibraryList(const TProgramLibraryList&) = delete;
    TProgramLibraryList& operator=(const TProgramLibraryList&) = delete;

    // The library loaded from that full file name, or null.
    TProgram* Find(const QString& FileName) const;
    TProgram* Add(const QString& FileName, std::unique_ptr<TProgram> Program);
    int Count() const { return int(m_items.size()); }
    TProgram* Items(int Index) const { return m_items.at(Index).second.get(); }
    // Takes the library at Index out of the list; the caller frees it.
    std::unique_ptr<TProgram> Take(int Index);
    // Frees every library without saving it.
    void Clear();

private:
    std::vector<std::pair<QString, std::unique_ptr<TProgram>>> m_items;
};

TProgramLibraryList& ProgramLibraryList();

} // namespace korvanta
