#include "reconciliation/statement_engine/SalvarLctosConferencia.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

bool SalvarLctosConferencia::Alterado(const LinhaLctoConferencia& lcto) {
    return lcto.historico != lcto.historicoBanco || lcto.contaCpart != lcto.contaCpartBanco;
}

int SalvarLctosConferencia::Salvar(fw::Sessao& sessao, const std::vector<LinhaLctoConferencia>& lctos) {
    std::vector<const LinhaLctoConferencia*> alterados;
    for (const auto& l : lctos)
        if (Alterado(l)) {
            fw::ExigirEmpresas(sessao, {{l.chave.empresa, l.chave.empresa}});
            alterados.push_back(&l);
        }
    if (alterados.empty()) return 0;
    auto dono = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.SetVerificaSelecaoManual("");
    auto& ds = dm.CDS();
    // One transaction over the module's saves: a row refused undoes the rows saved before it.
    fw::Transacao transacao(sessao.GetConexao());
    for (const auto* l : alterados) {
        // Each entry read as it is stored, then changed in the module like a typed edit.
        dm.FetchRegistros(
            "CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave", {},
            {fw::Variant(l->chave.empresa), fw::Variant(static_cast<long long>(l->chave.chave))});
        if (ds.IsEmpty())
            throw fw::EnField("CODIGO",
                              fmt::format("Lançamento Contábil {} não encontrado!", l->chave.chave));
        ds.Edit();
        ds.FieldByName("COMPLHIST")
            .SetValue(l->historico.empty() ? fw::Variant() : fw::Variant(l->historico));
        ds.FieldByName(l->origem == "D" ? "CONTACTBCRED" : "CONTACTBDEB")
            .SetValue(l->contaCpart > 0 ? fw::Variant(static_cast<long long>(l->contaCpart)) : fw::Variant());
        ds.Post();
        dm.Salvar();
    }
    transacao.Confirmar();
    return static_cast<int>(alterados.size());
}

} // namespace vorn
