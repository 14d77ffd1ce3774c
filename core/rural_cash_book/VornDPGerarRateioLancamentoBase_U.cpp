#include "core/rural_cash_book/VornDPGerarRateioLancamentoBase_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {

TVornDPGerarRateioLancamentoBase::TVornDPGerarRateioLancamentoBase(fw::Sessao& s,
                                                                   const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParamTab(s, declaracao), rateio_(std::make_unique<TVornRateioLancamento>(s.GetConexao())) {}

TVornDPGerarRateioLancamentoBase::~TVornDPGerarRateioLancamentoBase() = default;

std::string TVornDPGerarRateioLancamentoBase::PegarOrigemLctoCtb() {
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), "select CODIGOORIGLCTOCTB from OPCAOSISTEMA");
    std::string origem;
    if (!rs->IsEmpty() && !rs->Valor(0, 0).IsNull()) origem = fw::Trim(rs->Valor(0, 0).AsString());
    if (origem.empty() && gerarTipoOrigemCB_) return kOrigemContabilidade;
    return origem;
}

void TVornDPGerarRateioLancamentoBase::ValidarOrigemLctoCtb() {
    if (!PegarOrigemLctoCtb().empty()) return;
    const int resposta =
        fw::nMessageDlg("Atenção!\r\nNão foi definida uma Origem de Lançamento Contábil para os "
                        "lançamentos do Produtor Rural no menu Configurações \\ Opções "
                        "Gerais.\r\nDeseja gerar com o tipo de origem Contabilidade?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, kIdPerguntaOrigem);
    if (resposta != 0) throw fw::ENError("Operação cancelada pelo Usuário.");
    gerarTipoOrigemCB_ = true;
}

void TVornDPGerarRateioLancamentoBase::ValidarContaBancaria(const fw::TnClientDataSet& ds) {
    if (fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()) != "111") return;
    const auto& conta = ds.FieldByName("CODIGOCONTABANCARIA");
    if (conta.IsNull() || conta.AsInt64() == 0)
        throw fw::EnField("CODIGOCONTABANCARIA", "Conta bancária inválida.");
}

void TVornDPGerarRateioLancamentoBase::ReplicarCampo(const std::string& campo, const std::string& filtro,
                                                     fw::TnClientDataSet& ds) {
    if (ds.EmEdicao()) ds.Post();
    if (ds.RecordCount() == 0) return;
    const auto posicao = ds.GetBookmark();
    const auto valor = ds.FieldByName(campo).Value();
    const auto texto = ds.FieldByName(campo).AsString();
    Progresso().Iniciar(static_cast<std::int64_t>(ds.RecordCount()),
                        " Replicando Configurações para todos os Registros...");
    DesabilitarControles();
    const bool filtrado = ds.Filtered();
    try {
        if (!fw::Trim(filtro).empty()) {
            ds.SetFilter(filtro);
            ds.SetFiltered(true);
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            Progresso().Avancar();
            if (ds.FieldByName(campo).AsString() == texto) continue;
            ds.Edit();
            ds.FieldByName(campo).SetValue(valor);
            ds.Post();
        }
    } catch (...) {
        ds.SetFilter("");
        ds.SetFiltered(filtrado);
        HabilitarControles();
        throw;
    }
    ds.SetFilter("");
    ds.SetFiltered(filtrado);
    ds.GotoBookmark(posicao);
    HabilitarControles();
}

std::int64_t TVornDPGerarRateioLancamentoBase::InteiroCampo(const fw::TnClientDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? 0 : f.AsInt64();
}

DetalheLctoLCDPR TVornDPGerarRateioLancamentoBase::DetalheDaParte(const fw::TnClientDataSet& ds,
                                                                  const std::string& origem,
                                                                  std::int64_t pessoaQ100) {
    const auto& valor = ds.FieldByName("VALOR");
    DetalheLctoLCDPR d{.empresa = static_cast<int>(InteiroCampo(ds, "CODIGOEMPRESA")),
                       .estab = static_cast<int>(InteiroCampo(ds, "CODIGOESTAB")),
                       .contaDebito = InteiroCampo(ds, "CONTACTBDEB"),
                       .contaCredito = InteiroCampo(ds, "CONTACTBCRED"),
                       .valor = valor.IsNull() ? fw::Decimal() : valor.Value().AsDecimal(),
                       .origem = origem};
    const auto tipo = static_cast<int>(InteiroCampo(ds, "TIPOLANCAMENTOLCDPR"));
    if (TVornRateioLancamento::DeveGerarQ100(tipo))
        d.q100 = TRecDadosLctoCtbQ100{.CodigoImovel = static_cast<int>(InteiroCampo(ds, "CODIGOIMOVEL")),
                                      .OrigemRecurso = fw::Trim(ds.FieldByName("ORIGEMRECURSO").AsString()),
                                      .CodigoContaBancaria = InteiroCampo(ds, "CODIGOCONTABANCARIA"),
                                      .TipoDocumento = static_cast<int>(InteiroCampo(ds, "TIPODOCUMENTO")),
                                      .TipoLancamento = tipo,
                                      .CodigoPessoa = pessoaQ100};
    return d;
}

} // namespace vorn
