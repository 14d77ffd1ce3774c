#include "core/loans/VornDMAcordoEmprestimo_U.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ServicoPlanoEmprestimo.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <string_view>

namespace vorn {

namespace {

constexpr const char* kCategoriaCadastrosEmprestimo =
    "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\01 "
    "Cadastros";

fw::CampoTela CampoDinheiroAcordo(std::string nome, std::string caption, bool requerido) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .tipo = fw::TipoCampo::FMTBcd,
                                              .precisao = 14,
                                              .escala = 2,
                                              .required = requerido,
                                              .minimo = fw::Variant(0),
                                              .displayFormat = "#,##0.00"}};
}

fw::CampoTela CampoListaAcordo(std::string nome, std::string caption, std::string lista, int padrao) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .tipo = fw::TipoCampo::Smallint,
                                              .required = true,
                                              .padrao = fw::Variant(padrao),
                                              .listaValores = std::move(lista)}};
}

fw::CampoTela CampoDataAcordo(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{
                .caption = std::move(caption), .tipo = fw::TipoCampo::Date, .required = true}};
}

// An amount enabled and cleared by its kind, as IOF by TIPOIOF.
fw::CampoTela CampoEncargoAcordo(std::string nome, std::string caption, const std::string& tipo) {
    auto campo = CampoDinheiroAcordo(std::move(nome), std::move(caption), false);
    campo.definicao->regras.habilitado = "DIFERENTE( " + tipo + " , 1)";
    campo.definicao->regras.limpar = "IGUAL ( " + tipo + " , 1)";
    return campo;
}

constexpr const char* kListaEncargo = "Não Possui=1;Assinatura do Contrato=2;Mensal=3;Anual=4";

const fw::DeclaracaoTela kDeclAcordoEmprestimo{
    .tabela = "ACORDOEMPRESTIMO",
    .caption = "Acordo Contratual",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CODIGOESTAB", .required = true, .visible = false},
         {.nome = "CODIGOACORDO",
          .definicao = fw::TnFieldDefinicao{.caption = "Acordo Contratual",
                                            .hint = "Código do Acordo Contratual",
                                            .tipo = fw::TipoCampo::Integer,
                                            .tamanho = 8,
                                            .required = true,
                                            .minimo = fw::Variant(1),
                                            .maximo = fw::Variant(99999999),
                                            .autoIncrementar = true,
                                            // The contract's latest renegotiation, beside its code.
                                            .regras = {.informacao = "EXTERNO(\"PEGARRENEGOCIACAO\" , "
                                                                     "[CODIGOEMPRESA, CODIGOACORDO])"}}},
         {.nome = "ORIGEM",
          .definicao = fw::TnFieldDefinicao{.caption = "Origem",
                                            .tipo = fw::TipoCampo::Smallint,
                                            .required = true,
                                            .padrao = fw::Variant(0),
                                            .listaValores = "Manual=0;Open Finance=1",
                                            .readOnly = true}},
         {.nome = "NOMEBANCO",
          .definicao = fw::TnFieldDefinicao{.caption = "Banco",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 100,
                                            .required = true,
                                            .upperCase = true}},
         {.nome = "NUMEROCONTRATO",
          .definicao = fw::TnFieldDefinicao{.caption = "Número do Contrato",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 50,
                                            .required = true}},
         CampoDinheiroAcordo("VALORCONTRATO", "Valor Contrato", true),
         CampoDataAcordo("DATACONTRATO", "Data do Contrato"),
         CampoListaAcordo("MODALIDADE", "Modalidade", "Empréstimo=1;Financiamento=2", 1),
         CampoListaAcordo("OPCAOAMORTIZACAO", "Sistema de Amortização", "Price=1;SAC=2", 1),
         {.nome = "COMPLEMENTO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Complemento", .tipo = fw::TipoCampo::String, .tamanho = 100}},
         {.nome = "PARCELAS",
          .definicao = fw::TnFieldDefinicao{.caption = "Quantidade de Parcelas",
                                            .tipo = fw::TipoCampo::Smallint,
                                            .required = true,
                                            .minimo = fw::Variant(0),
                                            .maximo = fw::Variant(999)}},
         CampoDataAcordo("DATAVENCIMENTO", "Data Vencimento 1ª Parcela"),
         {.nome = "PERIODPARCOPENFINANCE",
          .definicao = fw::TnFieldDefinicao{.caption = "Periodicidade das Parcelas",
                                            .tipo = fw::TipoCampo::Smallint,
                                            .required = true,
                                            .padrao = fw::Variant(4),
                                            .visible = false,
                                            .readOnly = true}},
         {.nome = "OBSERVACAO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Observação", .tipo = fw::TipoCampo::String, .tamanho = 100}},
         {.nome = "PERCENTUALJUROS",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Percentual Juros ao Mês (%) Taxa Pré-Fixada/Taxa Pós-Fixada",
                                   .tipo = fw::TipoCampo::FMTBcd,
                                   .precisao = 8,
                                   .escala = 5,
                                   .required = true,
                                   .minimo = fw::Variant(0),
                                   .maximo = fw::Variant(100),
                                   .displayFormat = "#,##0.00000",
                                   .captionGrupo = "Contabilização de Encargos"}},
         CampoDinheiroAcordo("VALORENCARGOS", "Encargos e Tarifas Contratuais (R$)", true),
         CampoListaAcordo("TIPOIOF", "IOF", kListaEncargo, 1),
         CampoEncargoAcordo("VALORIOF", "Valor IOF", "TIPOIOF"),
         CampoListaAcordo("TIPOSEGURO", "Seguro", kListaEncargo, 1),
         CampoEncargoAcordo("VALORSEGURO", "Valor Seguro", "TIPOSEGURO"),
         {.nome = "CODIGOTABCTBFIS",
          .caption = "Contabilização do Empréstimo",
          .hint = "A tabela informada deve conter as variáveis específicas necessárias para a geração dos "
                  "lançamentos contábeis.",
          .required = true}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO",
    .tabelaPropria = false,
    .menus = {{.categoria = kCategoriaCadastrosEmprestimo,
               .caption = "Acordo Contratual",
               .ordem = 2,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoEmprestimos"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCAcordoEmprestimo",
                                 .menus = {fw::EntradaConsulta({.categoria = kCategoriaCadastrosEmprestimo,
                                                                .caption = "Acordo Contratual"})},
                                 .tipos = {"CODIGOACORDO"},
                                 .campoResultado = "NumeroContrato",
                                 .camposChave = "CodigoEmpresa;CodigoEstab;CodigoAcordo"},
};

// What the plan is made of; the bank's name, the texts and the accounting table change no row.
constexpr std::array<std::string_view, 12> kCamposDoPlano{
    "VALORCONTRATO",   "DATACONTRATO",  "MODALIDADE", "OPCAOAMORTIZACAO", "PARCELAS",   "DATAVENCIMENTO",
    "PERCENTUALJUROS", "VALORENCARGOS", "TIPOIOF",    "VALORIOF",         "TIPOSEGURO", "VALORSEGURO"};

} // namespace

ChavePlanoEmprestimo TVornDMAcordoEmprestimo::ChaveDaAlteracao(const fw::Alteracao& alteracao, bool antigo) {
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, antigo);
    };
    return {.empresa = valor("CODIGOEMPRESA").AsInt64(),
            .estab = valor("CODIGOESTAB").AsInt64(),
            .acordo = valor("CODIGOACORDO").AsInt64()};
}

bool TVornDMAcordoEmprestimo::TemRenegociacao(const ChavePlanoEmprestimo& chave) {
    return GetSessao().SQL().PegarTemRegistro(
        "RENEGOCIACAOEMPRESTIMO", "CODIGORENEGOCIACAO",
        "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
        {fw::Variant(chave.empresa), fw::Variant(chave.estab), fw::Variant(chave.acordo)});
}

bool TVornDMAcordoEmprestimo::AlterouPlano(const fw::Alteracao& alteracao) {
    auto& provider = Provider();
    for (const auto campo : kCamposDoPlano)
        if (!(provider.PegarValorDelta(alteracao, campo, true) ==
              provider.PegarValorDelta(alteracao, campo, false)))
            return true;
    return false;
}

void TVornDMAcordoEmprestimo::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The process takes the selected company; its own run is the only road that creates the table.
    auto tabela = std::make_unique<fw::TnActAbrirProcesso>(
        "nActCriarTabelaContabilPadrao", "Tabela Contábil Padrão", "TVornDPCriarTabelaContabilPadrao");
    tabela->SetHint("Baixar Tabela contábil Padrão Empréstimos e Financiamentos");
    tabela->SetControlaDireito(false);
    Acoes().Add(std::move(tabela));
    // Contracts read from the finance service; the process lives with the service's client.
    auto openFinance = std::make_unique<fw::TnActAbrirProcesso>("nActOpenFinance", "Open Finance",
                                                                "TVornDPEmprestimosContratoOpenFinance");
    openFinance->SetHint("Integrar Acordos Via Open Finance");
    openFinance->SetControlaDireito(false);
    Acoes().Add(std::move(openFinance));
}

void TVornDMAcordoEmprestimo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    // The bank's name is kept in upper case whatever road typed it.
    auto& banco = cds.FieldByName("NOMEBANCO");
    if (!banco.IsNull() && banco.AsString() != fw::MaiusculaBR(banco.AsString()))
        banco.SetValue(fw::Variant(fw::MaiusculaBR(banco.AsString())));
    const auto& vencimento = cds.FieldByName("DATAVENCIMENTO");
    const auto& contrato = cds.FieldByName("DATACONTRATO");
    if (!vencimento.IsNull() && !contrato.IsNull() && vencimento.AsData() < contrato.AsData())
        throw fw::EnField("DATAVENCIMENTO", fmt::format(fmt::runtime(msgEmprestimo::VencimentoAntesContrato),
                                                        contrato.AsData().ToString()));
}

// In the saving transaction, so that a renegotiation or a payment saved meanwhile is seen.
void TVornDMAcordoEmprestimo::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    const auto chave = ChaveDaAlteracao(alteracao, true);
    if (TemRenegociacao(chave))
        throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoComRenegociacaoAlterar);
    if (AlterouPlano(alteracao)) ServicoPlanoEmprestimo(GetSessao()).ExcluirPlanoAcordo(chave);
}

void TVornDMAcordoEmprestimo::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto chave = ChaveDaAlteracao(alteracao, true);
    if (TemRenegociacao(chave))
        throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoComRenegociacaoExcluir);
    ServicoPlanoEmprestimo(GetSessao()).ExcluirPlanoAcordo(chave);
}

static const fw::RegistrarCadastro<TVornDMAcordoEmprestimo> regAcordoEmprestimo{"TVornDMAcordoEmprestimo",
                                                                                kDeclAcordoEmprestimo};

} // namespace vorn
