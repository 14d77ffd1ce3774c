#include "configuration/company/TelasOpcoes.h"

#include "framework/data/Dicionario.h"
#include "framework/dm/TnActionList.h"

#include <algorithm>

namespace vorn {

fw::GeradorAcoes AcoesOpcao(std::string classe, std::string verificaSelecao,
                            std::vector<ItemMenuOpcao> itens) {
    return [classe = std::move(classe), verificaSelecao = std::move(verificaSelecao),
            itens = std::move(itens)](fw::ListaAcoes& lista, const std::set<int>& instalados) {
        for (const auto& item : itens) {
            const bool serve = std::any_of(item.modulos.begin(), item.modulos.end(),
                                           [&](int m) { return instalados.count(m) > 0; });
            if (!serve) continue;
            lista.push_back(
                {.categoria = item.categoria,
                 .caption = item.caption,
                 .nome = "act" + classe,
                 .verificaSelecao = verificaSelecao,
                 .ordem = item.ordem,
                 .hashPai = item.acaoPai.empty() ? 0 : fw::TnActionList::GetHashComp(item.acaoPai),
                 .controlaDireito = item.controlaDireito});
        }
    };
}

fw::TnFieldDefinicao CampoSimNao(std::string caption, std::string hint) {
    auto def = fw::GetDefinicao("DICSIMNAO");
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.required = true;
    def.padrao = fw::Variant("0");
    return def;
}

fw::TnFieldDefinicao CampoData(std::string caption, std::string hint) {
    return {.caption = std::move(caption), .hint = std::move(hint), .tipo = fw::TipoCampo::Date};
}

} // namespace vorn

namespace vorn {

void EmpresasAlteradas::Alterada(int empresa) {
    empresas_.insert(empresa);
    avisar_(empresa);
}

bool EmpresasAlteradas::AvisarDepoisDoCommit() {
    if (empresas_.empty()) return false;
    for (const int empresa : empresas_)
        avisar_(empresa);
    empresas_.clear();
    return true;
}

} // namespace vorn
