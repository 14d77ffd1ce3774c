#pragma once
// A stand-in registered under a class name while it lives; whatever held the name before (a module's
// class, registered when another test of the process loaded the module) gets it back at the end. A test
// that registered its stand-in statically would lose it to the first module loaded in the same process.

#include "framework/dm/Registro.h"

#include <memory>
#include <optional>
#include <string>

namespace fw::teste {

template <class T> class ClasseSubstituta {
public:
    explicit ClasseSubstituta(std::string nome) : nome_(std::move(nome)), anterior_(CopiarClasse(nome_)) {
        DescritorClasse d;
        d.nome = nome_;
        d.criar = [](Sessao& sessao) -> std::unique_ptr<TnDM> { return std::make_unique<T>(sessao); };
        nRegisterClass(std::move(d));
    }
    ~ClasseSubstituta() {
        if (anterior_)
            nRegisterClass(*anterior_);
        else
            nUnRegisterClass(nome_);
    }
    ClasseSubstituta(const ClasseSubstituta&) = delete;
    ClasseSubstituta& operator=(const ClasseSubstituta&) = delete;

private:
    std::string nome_;
    std::optional<DescritorClasse> anterior_;
};

} // namespace fw::teste
