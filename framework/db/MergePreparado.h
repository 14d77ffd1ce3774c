#pragma once
// The merge (upsert) of RotinasSQL.h prepared once for many rows: its text is built and its names checked
// once, and each row only binds and runs. For saves that write a whole grid.

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Whether a row that already holds every value is written again (its update triggers fire) or left as it is.
enum class RegravarIguais { Sim, Nao };

class MergePreparado {
public:
    // `campos` holds every key field; the values of Executar come in its order. Names are checked.
    MergePreparado(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                   const std::vector<std::string>& campos, RegravarIguais iguais = RegravarIguais::Sim);
    // One row: its values in the order of `campos`. The rows written: 0 for a row left as it was.
    std::int64_t Executar(const std::vector<Variant>& valores);

private:
    std::unique_ptr<Comando> cmd_;
};

// The merge of many rows, a block of rows per statement: far fewer statements (and round trips to a server)
// than a Merge a row. Every row names the same fields in the same order; no two rows may share a key (one
// statement does not write a row twice). Names are checked. Answers the rows written.
std::int64_t MergeEmBlocos(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                           const std::vector<CamposValores>& linhas);

} // namespace fw
