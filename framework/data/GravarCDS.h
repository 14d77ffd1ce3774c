#pragma once
// Writes the visible rows of a dataset to a table, whatever its change log says: each row updates the row
// with the same key when there is one (if allowed) and is inserted otherwise. Used to copy a dataset built
// in memory (an import, a generated list) into its table.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct OpcoesGravarCDS {
    // Fields never written (names ignore ASCII case).
    std::vector<std::string> camposNaoGravar;
    // Fields written by an insert but kept as they are by an update.
    std::vector<std::string> camposNaoAtualizar;
    // Called for each row with the values about to be written (field, value), before the key is looked up:
    // fills generated fields (a key from a sequence, a timestamp) or adds columns the dataset lacks.
    std::function<void(TnClientDataSet&, CamposValores&)> preencherValores;
    // List mode: a failed row adds its error here and the others go on (each row in a savepoint). Without
    // it the first error raises and nothing is written.
    std::vector<std::string>* erros = nullptr;
    // Where the rows go instead of the connection passed.
    Conexao* conexaoDestino = nullptr;
};

// Answers the rows written (inserted or updated). `chaves` must be the table's primary key or a unique
// index: an update without excluded fields is an upsert on them. Existing rows are left alone when
// atualizarExistentes is false. Runs in a transaction of its own (a savepoint inside the caller's).
std::int64_t GravarCDS(Conexao& con, std::string_view tabela, TnClientDataSet& ds, bool atualizarExistentes,
                       const std::vector<std::string>& chaves, const OpcoesGravarCDS& opcoes = {});

} // namespace fw
