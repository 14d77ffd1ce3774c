#include "entries/journal/LancamentosDemo.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Usuario.h"

namespace vorn {

SessaoDemo::SessaoDemo(fw::Conexao& con) : sessao_(con, fw::ModoExecucao::Lote), escopo_(sessao_) {
    sessao_.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
}

namespace {

void CampoLancamentosDemo(fw::TnClientDataSet& ds, const char* campo, const fw::Variant& valor) {
    ds.FieldByName(campo).SetValue(valor);
}

} // namespace

fw::Variant HistoricoDemo(fw::Conexao& con, const std::string& descricao) {
    const auto rs = fw::ExecutarSQL(
        con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB WHERE DESCRHISTCTB = :d", {fw::Variant(descricao)});
    return rs->Valor(0, 0);
}

std::vector<std::int64_t> LancarDemo(fw::Sessao& sessao, int empresa,
                                     const std::vector<LancamentoDemo>& lctos) {
    if (lctos.empty()) return {};
    // The entry module works on the selected company, as on its screen.
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(empresa));
    TnDMContabilizaContabil motor(sessao);
    fw::TnControleMensagem mensagens;
    motor.SetMsgExibir(true);
    motor.SetMsgLista(&mensagens);
    auto& ds = motor.cdsLctoCtb();
    std::int64_t provisoria = 0;
    for (const auto& l : lctos) {
        ds.Append();
        CampoLancamentosDemo(ds, "CodigoEmpresa", fw::Variant(empresa));
        CampoLancamentosDemo(ds, "ChaveLctoCtb", fw::Variant(++provisoria));
        CampoLancamentosDemo(ds, "CodigoEstab", fw::Variant(l.estab));
        CampoLancamentosDemo(ds, "CodigoLoteCtb", fw::Variant(l.lote));
        CampoLancamentosDemo(ds, "DataLctoCtb", fw::Variant(l.data));
        CampoLancamentosDemo(ds, "CodigoOrigLctoCtb", fw::Variant(l.origem));
        CampoLancamentosDemo(ds, "ContaCtbDeb", fw::Variant(l.debito));
        CampoLancamentosDemo(ds, "ContaCtbCred", fw::Variant(l.credito));
        CampoLancamentosDemo(ds, "CodigoHistCtb", l.historico);
        CampoLancamentosDemo(ds, "ComplHist", fw::Variant(l.complemento));
        CampoLancamentosDemo(ds, "ValorLctoCtb", fw::Variant(l.valor));
        CampoLancamentosDemo(ds, "ChaveOrigem", fw::Variant(l.chaveOrigem));
        CampoLancamentosDemo(ds, "AberturaExercicio", fw::Variant(0));
        ds.Post();
    }
    try {
        motor.Contabilizar();
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Lançamentos da demonstração recusados: ") + e.what() + "\n" +
                          mensagens.ParaTexto());
    }
    std::vector<std::int64_t> chaves;
    for (std::int64_t p = 1; p <= provisoria; ++p) {
        const auto chave = motor.ChaveGravada(empresa, p);
        if (!chave) throw fw::ENError("Lançamento da demonstração não gravado.");
        chaves.push_back(*chave);
    }
    return chaves;
}

std::int64_t LancarUmLadoDemo(fw::Sessao& sessao, int empresa, const LancamentoDemo& lcto, bool semCredito) {
    const auto chave = LancarDemo(sessao, empresa, {lcto}).front();
    TnEscritorLctoCtb(sessao).Alterar(OperacaoLctoCtb::Conta,
                                      {.empresa = empresa,
                                       .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                                       .valores = {{"pChave", fw::Variant(chave)}}},
                                      {{semCredito ? "CONTACTBCRED" : "CONTACTBDEB", "NULL"}});
    return chave;
}

void AlterarValorGerencialDemo(fw::Sessao& sessao, int empresa, std::int64_t chave, int natureza,
                               std::int64_t centro, const fw::Decimal& valor) {
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(empresa));
    auto modulo = fw::CriarDMNovo("TVornDMLctoGer");
    auto& tela = dynamic_cast<TVornDMLctoGer&>(*modulo);
    tela.SetPodeConfigurarVisual(false);
    tela.SetCodigoEmpresa(empresa);
    tela.SetVerificaSelecaoManual("");
    tela.FetchRegistros(
        "CHAVELCTOCTB = :pChave AND NATURLCTOCTB = :pNatureza AND CODIGOCENTROCUSTO = :pCentro", {},
        {fw::Variant(chave), fw::Variant(natureza), fw::Variant(centro)});
    auto& ds = tela.CDS();
    if (ds.IsEmpty()) throw fw::ENError("Lançamento gerencial da demonstração não encontrado.");
    ds.Edit();
    ds.FieldByName("VALORLCTOGER").SetValue(fw::Variant(valor));
    ds.Post();
    tela.Salvar();
}

} // namespace vorn
