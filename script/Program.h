#pragma once

#include <QString>

#include <memory>

// A script program object as the interpreter meets it: a library imported with uses, or a form
// module that a host hands out. It owns its interpreter instance once one was made for it. The
// user-form model gives it its stored properties and its place in a form.
namespace korvanta {

struct TInterPr;

class TProgram {
public:
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    QString Source;
    // The instance that runs this program; none until it is made.
    std::unique_ptr<TInterPr> InterPr;
};

} // namespace korvanta
