#pragma once
// Standard rows a module ships with its tables (value lists every company shares). The schema upgrade
// writes the rows whose key is missing and leaves the others as users edited them, so an upgrade never
// undoes a change and a new standard row still arrives.
//
//   static const fw::RegistrarLinhasPadrao linhas{{.tabela = "TIPOX", .colunas = {"CODIGO", "DESCRICAO"},
//                                                  .chave = 1, .linhas = {{1, "Um"}, {2, "Dois"}}}};

#include "framework/base/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class Conexao;

struct LinhasPadraoDef {
    std::string tabela;
    std::vector<std::string> colunas;
    // The first `chave` columns are the table's key.
    std::size_t chave = 1;
    std::vector<std::vector<Variant>> linhas;
};

// Registers the rows while this object lives (the owning library stays loaded). Raises ENError for a name
// that is not a plain identifier, a key wider than the columns or a row of another width.
class RegistrarLinhasPadrao {
public:
    explicit RegistrarLinhasPadrao(LinhasPadraoDef linhas);
    ~RegistrarLinhasPadrao();
    RegistrarLinhasPadrao(const RegistrarLinhasPadrao&) = delete;
    RegistrarLinhasPadrao& operator=(const RegistrarLinhasPadrao&) = delete;

private:
    std::uint64_t marca_;
};

// Inserts the registered rows of the tables named in `tabelas` (upper-case names; all when empty) whose
// key is not in the table yet; answers how many were inserted.
int GravarLinhasPadrao(Conexao& con, const std::vector<std::string>& tabelas = {});

} // namespace fw
