#include "core/entry_utilities/bulk_changes/ConferenciaDataLctoCtb.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/EscritorLctoGer.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/db/Conexao.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

SelecaoLctoCtb SelecaoDataLctoCtb(int empresa, const TConjuntoChavesLctoCtb& chaves, fw::Data nova) {
    return {.empresa = empresa,
            .condicao = chaves.Contem("LCTOCTB"),
            .valores = {{"pNovaData", fw::Variant(nova)}, {"pAgora", fw::Variant(fw::DataHora::Agora())}}};
}

const std::vector<AtribuicaoLctoCtb>& AtribuicoesDataLctoCtb() {
    static const std::vector<AtribuicaoLctoCtb> atribuicoes{{"DATALCTOCTB", ":pNovaData"},
                                                            {"DATAHORALCTOCTB", ":pAgora"}};
    return atribuicoes;
}

} // namespace

std::optional<std::string> RecusaNovaDataLctoCtb(fw::Sessao& sessao, int empresa,
                                                 const TConjuntoChavesLctoCtb& chaves, fw::Data nova) {
    return RecusaAlteracaoLctoCtb(sessao, OperacaoLctoCtb::Data, SelecaoDataLctoCtb(empresa, chaves, nova),
                                  AtribuicoesDataLctoCtb());
}

MudancaDataLctoCtb MudarDataLctoCtb(fw::Sessao& sessao, int empresa, const TConjuntoChavesLctoCtb& chaves,
                                    fw::Data nova) {
    fw::Transacao transacao(sessao.GetConexao());
    MudancaDataLctoCtb r;
    r.contabeis = TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::Data, SelecaoDataLctoCtb(empresa, chaves, nova), AtribuicoesDataLctoCtb());
    r.gerenciais = TnEscritorLctoGer(sessao).AcompanharData(chaves);
    transacao.Confirmar();
    return r;
}

} // namespace vorn
