#pragma once
// Errors the modules raise to the user interface: a bad field or parameter, a link to another record
// (to pick one or to open its screen), a cancelled operation, and the silent abort.

#include "framework/base/Erros.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace fw {

struct FalhaCampo {
    std::string campo;
    std::string mensagem;
};

// A field's value is wrong; the screen can focus the field. It may speak of several fields at once (every
// missing required field of a record): then the first is the one it names and whose message it carries.
class EnField : public ENError {
public:
    EnField(std::string campo, std::string mensagem);
    // `falhas` must not be empty.
    explicit EnField(std::vector<FalhaCampo> falhas);
    const std::string& Campo() const { return campo_; }
    // Every field refused, this one first.
    std::vector<FalhaCampo> Falhas() const;

private:
    std::string campo_;
    std::vector<FalhaCampo> outras_;
};

// A selection parameter or setting is wrong.
class EnParam : public ENError {
public:
    EnParam(std::string item, std::string mensagem);
    const std::string& Item() const { return item_; }

private:
    std::string item_;
};

enum class ModoLink { Sugerir, Filtrar };

// The error points at records of another data module class: the screen offers to open it, suggesting
// records or filtered by filtro.
class EnLinkDM : public ENError {
public:
    EnLinkDM(std::string mensagem, std::string classe, ModoLink modo = ModoLink::Sugerir,
             std::string filtro = {});
    const std::string& Classe() const { return classe_; }
    ModoLink Modo() const { return modo_; }
    const std::string& Filtro() const { return filtro_; }

private:
    std::string classe_;
    ModoLink modo_;
    std::string filtro_;
};

// The error points at one record of another class, identified by (field, value) pairs.
class EnLinkDP : public ENError {
public:
    EnLinkDP(std::string mensagem, std::string classe,
             std::vector<std::pair<std::string, std::string>> pares = {});
    const std::string& Classe() const { return classe_; }
    const std::vector<std::pair<std::string, std::string>>& Pares() const { return pares_; }

private:
    std::string classe_;
    std::vector<std::pair<std::string, std::string>> pares_;
};

// The user cancelled; shown as a message, unlike EAbort.
class EnOperacaoCancelada : public ENError {
public:
    explicit EnOperacaoCancelada(std::string mensagem = "Operação cancelada");
};

// A question was asked where nobody can answer it (batch without that answer, engine).
class EPerguntaSemResposta : public ENError {
public:
    using ENError::ENError;
};

// Silent cancel: unwinds the operation without showing anything. Not an ENError on purpose, so handlers
// of ENError let it through.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Abort"; }
};

[[noreturn]] void Abort();

} // namespace fw
