#include "core/bank_reconciliation/ValidaHistCtbConc.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <algorithm>

namespace vorn {

ValidaHistCtbConc::ValidaHistCtbConc(fw::Conexao& con, int empresa, std::int64_t conta) {
    const auto definicoes = con.ExecuteQuery("select CODIGOHISTCTB, CAMPOEXTRATO from CONCBANCDEF");
    for (const auto& l : definicoes->Linhas()) {
        if (l[0].IsNull()) continue;
        const auto campos = l[1].IsNull() ? std::string() : l[1].AsString();
        Historico h;
        for (const auto& campo : fw::StrToStrArray(campos, ";")) {
            const auto c = fw::Trim(campo);
            h.data = h.data || c == "1";
            h.documento = h.documento || c == "2";
            h.descricao = h.descricao || c == "3";
        }
        historicos_[l[0].AsInt()] = h;
    }
    const auto rs =
        con.ExecuteQuery("select CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR from CONCBANCDEFCOMPL where "
                         "CODIGOEMPRESA = :empresa and CONTACTB = :conta order by CODIGOHISTCTB, "
                         "DESCRBANCO",
                         {fw::Variant(empresa), fw::Variant(conta)});
    for (const auto& l : rs->Linhas())
        if (!l[0].IsNull() && !l[1].IsNull())
            regras_[l[0].AsInt()].push_back(
                {.descricao = Normalizar(l[1].AsString()), .parcial = !l[2].IsNull() && l[2].AsInt() == 2});
}

const ValidaHistCtbConc::Historico* ValidaHistCtbConc::Configuracao(int historico) const {
    const auto it = historicos_.find(historico);
    return it == historicos_.end() ? nullptr : &it->second;
}

bool ValidaHistCtbConc::DescricaoConfere(int historico, std::string_view descricaoLinha) const {
    const auto it = regras_.find(historico);
    if (it == regras_.end()) return false;
    const auto linha = Normalizar(descricaoLinha);
    return std::any_of(it->second.begin(), it->second.end(), [&](const Regra& r) {
        // An empty rule would hold in every description.
        if (r.descricao.empty()) return false;
        return r.parcial ? linha.find(r.descricao) != std::string::npos : linha == r.descricao;
    });
}

std::string ValidaHistCtbConc::Normalizar(std::string_view texto) {
    return fw::MinusculaBR(fw::LimparAcentuacao(fw::Trim(texto)));
}

} // namespace vorn
