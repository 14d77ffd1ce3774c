#include "core/loans/VornDMPagamentoParcelaEmprestimo_U.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ParcelaSelecionada.h"
#include "core/loans/ServicoPagamentosEmprestimo.h"
#include "framework/base/Decimal.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

fw::CampoTela ValorPagamentoParcela(std::string nome, std::string caption, bool editavel) {
    return {.nome = std::move(nome),
            .definicao =
                fw::TnFieldDefinicao{.caption = std::move(caption),
                                     .tipo = fw::TipoCampo::FMTBcd,
                                     .precisao = 18,
                                     .escala = 2,
                                     .required = editavel,
                                     .padrao = editavel ? fw::ValorPadrao(fw::Variant(0)) : fw::ValorPadrao(),
                                     .minimo = fw::Variant(0),
                                     .displayFormat = "#,##0.00",
                                     .readOnly = !editavel}};
}

const fw::DeclaracaoTela kDeclPagamentoParcelaEmprestimo{
    .tabela = "PAGAMENTOPARCELAEMPRESTIMO",
    .caption = "Quitar Parcela",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA;CODIGORENEGOCIACAO;SEQ",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CODIGOESTAB", .required = true, .visible = false},
         {.nome = "CODIGOACORDO", .required = true, .readOnly = true},
         {.nome = "TIPOPARCELA",
          .dicionario = "DICTIPOPARCELAEMPRESTIMO",
          .required = true,
          .visible = false},
         {.nome = "NUMEROPARCELA",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Parcela", .tipo = fw::TipoCampo::Smallint, .required = true}},
         {.nome = "CODIGORENEGOCIACAO",
          .definicao = fw::TnFieldDefinicao{.caption = "Renegociação Contratual",
                                            .tipo = fw::TipoCampo::Integer,
                                            .padrao = fw::Variant(0),
                                            .visible = false},
          .naConsulta = false},
         {.nome = "SEQ",
          .definicao = fw::TnFieldDefinicao{.caption = "Sequência",
                                            .tipo = fw::TipoCampo::Integer,
                                            .readOnly = true,
                                            .autoIncrementar = true}},
         {.nome = "DATAPGTO",
          .definicao = fw::TnFieldDefinicao{.caption = "Data do Pagamento",
                                            .tipo = fw::TipoCampo::Date,
                                            .required = true}},
         ValorPagamentoParcela("VALORPARCELA", "Parcela Empréstimo", false),
         ValorPagamentoParcela("VALORIOF", "Parcela IOF", false),
         ValorPagamentoParcela("VALORSEGURO", "Parcela Seguro", false),
         ValorPagamentoParcela("VALORTARIFA", "Tarifas Contratuais", false),
         ValorPagamentoParcela("VALORPAGO", "Valor Pago", true),
         ValorPagamentoParcela("VALORJUROS", "Juros", true),
         ValorPagamentoParcela("VALORMULTA", "Multas", true),
         ValorPagamentoParcela("VALORDESCONTO", "Desconto", true),
         {.nome = "OBSERVACAO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Observação", .tipo = fw::TipoCampo::String, .tamanho = 100}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA;SEQ",
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\03 Pagamentos",
               .caption = "Quitar Parcela",
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPagamentoParcelaEmprestimo",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\03 "
                                           "Pagamentos",
                              .caption = "Quitar Parcela"})}},
};

} // namespace

ParcelaSelecionada TVornDMPagamentoParcelaEmprestimo::ParcelaDaAlteracao(const fw::Alteracao& alteracao,
                                                                         bool antigo) {
    const auto v = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, antigo);
    };
    const auto renegociacao = v("CODIGORENEGOCIACAO");
    return {.empresa = v("CODIGOEMPRESA").AsInt64(),
            .estab = v("CODIGOESTAB").AsInt64(),
            .acordo = v("CODIGOACORDO").AsInt64(),
            .renegociacao = renegociacao.IsNull() ? 0 : renegociacao.AsInt64(),
            .tipoParcela = v("TIPOPARCELA").AsInt(),
            .numeroParcela = v("NUMEROPARCELA").AsInt()};
}

void TVornDMPagamentoParcelaEmprestimo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    if (cds.State() != fw::EstadoDataSet::Insert) return;
    const auto& renegociacao = cds.FieldByName("CODIGORENEGOCIACAO");
    const ParcelaSelecionada parcela{.empresa = cds.FieldByName("CODIGOEMPRESA").AsInt64(),
                                     .estab = cds.FieldByName("CODIGOESTAB").AsInt64(),
                                     .acordo = cds.FieldByName("CODIGOACORDO").AsInt64(),
                                     .renegociacao = renegociacao.IsNull() ? 0 : renegociacao.AsInt64(),
                                     .tipoParcela = cds.FieldByName("TIPOPARCELA").AsInteger(),
                                     .numeroParcela = cds.FieldByName("NUMEROPARCELA").AsInteger()};
    const auto& observacao = cds.FieldByName("OBSERVACAO");
    ServicoPagamentosEmprestimo(GetSessao(), GetSessao().ControleMensagem())
        .ValidarPagamento(parcela,
                          !observacao.IsNull() && observacao.AsString() == msgEmprestimo::BaixaDireta);
}

// In the saving transaction: the situation follows the payments that are really there.
void TVornDMPagamentoParcelaEmprestimo::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    if (alteracao.tipo != fw::Alteracao::Tipo::Inserido) return;
    const auto observacao = Provider().PegarValorDelta(alteracao, "OBSERVACAO", false);
    ServicoPagamentosEmprestimo(GetSessao(), GetSessao().ControleMensagem())
        .ConfirmarPagamento(ParcelaDaAlteracao(alteracao, false),
                            !observacao.IsNull() && observacao.AsString() == msgEmprestimo::BaixaDireta);
}

void TVornDMPagamentoParcelaEmprestimo::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto parcela = ParcelaDaAlteracao(alteracao, true);
    ServicoPagamentosEmprestimo servico(GetSessao(), GetSessao().ControleMensagem());
    servico.ValidarExclusaoPagamento(parcela);
    servico.AtualizarAposExclusao(parcela);
}

static const fw::RegistrarCadastro<TVornDMPagamentoParcelaEmprestimo> regPagamentoParcelaEmprestimo{
    "TVornDMPagamentoParcelaEmprestimo", kDeclPagamentoParcelaEmprestimo};

} // namespace vorn
