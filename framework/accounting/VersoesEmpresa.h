#pragma once
// Change counters of per-company configuration, shared by every session of the process: a screen that
// saves a company's row bumps the counter of (table, company), and each session's cache compares the
// counter it read with the current one before it answers, so no session keeps a stale row after another
// session changed it.

#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

namespace versoes_empresa {

// The current counter of the table's row for the company (0 until it first changes).
std::uint64_t Versao(std::string_view tabela, int empresa);
// Marks the company's row of the table as changed.
void Alterada(std::string_view tabela, int empresa);

} // namespace versoes_empresa

// One session's option dates of each company from one options table, read on first use and again once
// the company's counter of that table has changed.
class DatasOpcaoEmpresa {
public:
    // `sql` reads the dates of the company :pEmpresa, ascending; both texts are literals of the caller.
    DatasOpcaoEmpresa(std::string_view tabela, std::string_view sql) : tabela_(tabela), sql_(sql) {}

    const std::vector<Data>& Carregar(Conexao& con, int empresa);
    void Limpar() { empresas_.clear(); }
    void Limpar(int empresa) { empresas_.erase(empresa); }

private:
    struct Empresa {
        std::uint64_t versao = 0;
        std::vector<Data> datas;
    };
    std::string_view tabela_;
    std::string_view sql_;
    std::map<int, Empresa> empresas_;
};

} // namespace fw
