#include "framework/accounting/ControleNotaExplicativa.h"

#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

namespace fw {

std::optional<TNotaExplicativa> TnControleNotaExplicativa::PegarNotaExplicativa(std::int64_t codigo) {
    auto it = empresas_.find(empresa_);
    if (it == empresas_.end()) {
        auto& notas = empresas_[empresa_];
        const auto rs =
            ExecutarSQL(sessao_.GetConexao(),
                        "SELECT CODIGONOTAEXPLICA, DESCRNOTAEXPLICA, SITUACNOTAEXPLICA FROM NOTAEXPLICA "
                        "WHERE CODIGOEMPRESA = :pEmpresa",
                        {Variant(empresa_)});
        for (const auto& l : rs->Linhas())
            notas[l[0].AsInt64()] = {.Codigo = l[0].AsInt64(),
                                     .Descricao = l[1].IsNull() ? std::string() : l[1].AsString(),
                                     .Situacao = l[2].IsNull() ? 1 : l[2].AsInt()};
        it = empresas_.find(empresa_);
    }
    const auto nota = it->second.find(codigo);
    if (nota == it->second.end()) return std::nullopt;
    return nota->second;
}

TnControleNotaExplicativa& ControleNotaExplicativa() {
    return SessaoAtual().Servico<TnControleNotaExplicativa>();
}

} // namespace fw
