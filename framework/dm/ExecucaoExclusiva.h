#pragma once
// A bulk process's hold on the companies it works on: while one run holds a company, another run of the same
// process is refused on it, naming the run in progress, instead of colliding with it in the database. The
// hold is a lock that ends with its holder (a PostgreSQL session advisory lock; on SQLite a lock on one byte
// of the file "<database>-travas"), so a run that dies leaves nothing held; a row of EXECUCAOPROCESSO only
// describes it.

#include "framework/base/Erros.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace fw {

class Sessao;
class TravasArquivo;

// Another run of the process holds the company.
class EExecucaoEmAndamento : public ENError {
public:
    using ENError::ENError;
};

class ExecucaoExclusiva {
public:
    // `processo`: the class name that keys the hold; `caption`: how the refusal names it.
    ExecucaoExclusiva(Sessao& sessao, std::string processo, std::string caption);
    ~ExecucaoExclusiva();
    ExecucaoExclusiva(const ExecucaoExclusiva&) = delete;
    ExecucaoExclusiva& operator=(const ExecucaoExclusiva&) = delete;

    // Takes the company for this run, or raises EExecucaoEmAndamento.
    void Tomar(std::int64_t empresa);
    void Liberar(std::int64_t empresa);

private:
    std::int64_t Chave(std::int64_t empresa);
    bool Travar(std::int64_t chave);
    void Destravar(std::int64_t chave);
    void Descrever(std::int64_t empresa);
    std::string QuemExecuta(std::int64_t empresa);

    Sessao& sessao_;
    std::string processo_;
    std::string caption_;
    std::set<std::int64_t> tomadas_;
    // The schema on PostgreSQL, read once.
    std::optional<std::string> escopo_;
    // SQLite's locks; none for PostgreSQL or an in-memory database.
    std::unique_ptr<TravasArquivo> arquivo_;
};

} // namespace fw
