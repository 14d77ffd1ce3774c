/*
 * Keeps the renegotiations of loan contracts and guards their dates and their installment plan.
 * ValidarDado checks the row on the screen: the inherited rules, then the contract and its date,
 * then the first due date. When the change is applied, SincroCopiarDados locks the contract,
 * confirms that it still exists and refuses to alter a renegotiation that already has
 * installments. SincroDeletar hands the plan to ServicoPlanoEmprestimo for removal, and
 * ChaveDaAlteracao builds the key that service needs in both cases.
 */
#include "core/loans/VornDMRenegociacaoEmprestimo_U.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ServicoPlanoEmprestimo.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

namespace {

constexpr const char* kCategoriaRenegociacaoEmprestimo = "00 Áreas de Trabalho\\03 Empréstimos e "
                                                         "Financiamentos\\01 Cadastros";

// The key leaves the contract out, so a renegotiation's number is unique within the company and
// establishment, across contracts. It starts at 1, which keeps 0 free for the installments of the
// contract's own plan. The interest's five digits with two decimals are just enough for its
// maximum, 100.00. Amount, installment count and interest accept zero.
const fw::DeclaracaoTela kDeclRenegociacaoEmprestimo{
    .tabela = "RENEGOCIACAOEMPRESTIMO",
    .caption = "Renegociação Contratual",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGORENEGOCIACAO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CODIGOESTAB", .required = true, .visible = false},
               {.nome = "CODIGORENEGOCIACAO",
                .definicao = fw::TnFieldDefinicao{.caption = "Renegociação Contratual",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .tamanho = 9,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .maximo = fw::Variant(999999999),
                                                  .autoIncrementar = true}},
               {.nome = "CODIGOACORDO", .required = true},
               {.nome = "DATARENEGOCIACAO",
                .definicao = fw::TnFieldDefinicao{.caption = "Data da Renegociação Contratual",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true}},
               {.nome = "DATAVENCIMENTO",
                .definicao = fw::TnFieldDefinicao{.caption = "Vencimento Primeira Parcela",
                                                  .tipo = fw::TipoCampo::Date,
                                                  .required = true}},
               {.nome = "VALORRENEGOCIADO",
                .definicao = fw::TnFieldDefinicao{.caption = "Valor Renegociado",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 14,
                                                  .escala = 2,
                                                  .required = true,
                                                  .minimo = fw::Variant(0),
                                                  .displayFormat = "#,##0.00"}},
               {.nome = "PARCELAS",
                .definicao = fw::TnFieldDefinicao{.caption = "Quantidade de Parcelas",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .required = true,
                                                  .minimo = fw::Variant(0),
                                                  .maximo = fw::Variant(999)}},
               {.nome = "PERCENTUALJUROS",
                .definicao = fw::TnFieldDefinicao{.caption = "Percentual Juros ao Mês (%)",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 5,
                                                  .escala = 2,
                                                  .required = true,
                                                  .minimo = fw::Variant(0),
                                                  .maximo = fw::Variant(100),
                                                  .displayFormat = "#,##0.00"}},
               // Numbering from 1 again is what a renegotiation usually does.
               {.nome = "REINICIARPARCELAS",
                .definicao = fw::TnFieldDefinicao{.caption = "Reiniciar Numeração Parcelas",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .padrao = fw::Variant("1"),
                                                  .mensagemErro = "Valor lógico inválido!",
                                                  .listaValores = "Sim=1;Não=0"}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGORENEGOCIACAO",
    .tabelaPropria = false,
    .menus = {{.categoria = kCategoriaRenegociacaoEmprestimo,
               .caption = "Renegociação Contratual",
               .ordem = 3,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoEmprestimos"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRenegociacaoEmprestimo",
                                 .menus = {fw::EntradaConsulta({.categoria = kCategoriaRenegociacaoEmprestimo,
                                                                .caption = "Renegociação Contratual"})},
                                 .tipos = {"CODIGORENEGOCIACAO"},
                                 .campoResultado = "DataRenegociacao",
                                 .camposChave = "CodigoEmpresa;CodigoEstab;CodigoAcordo;CodigoRenegociacao"},
};

} // namespace

// Reads the key from the change being applied and not from the dataset, whose current row may be
// another one by then. There is no null test: the four fields are declared required, so a saved
// row has them.
ChavePlanoEmprestimo TVornDMRenegociacaoEmprestimo::ChaveDaAlteracao(const fw::Alteracao& alteracao) {
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, true);
    };
    return {.empresa = valor("CODIGOEMPRESA").AsInt64(),
            .estab = valor("CODIGOESTAB").AsInt64(),
            .acordo = valor("CODIGOACORDO").AsInt64(),
            .renegociacao = valor("CODIGORENEGOCIACAO").AsInt64()};
}

// Refuses a renegotiation dated before its contract, and a contract code that does not exist in
// the row's company and establishment. It reads the database without a lock, so it serves to warn
// the user early; SincroCopiarDados repeats the existence check under the lock.
void TVornDMRenegociacaoEmprestimo::ValidarDataContrato() {
    auto& cds = CDS();
    const auto& data = cds.FieldByName("DATARENEGOCIACAO");
    // Without both values there is nothing to compare; a missing one is a matter for the
    // required-field rules.
    if (data.IsNull() || cds.FieldByName("CODIGOACORDO").IsNull()) return;
    // Company and establishment come from the row itself, not from the session's selection. The
    // values go in the order in which the condition names its parameters.
    const auto linha = GetSessao().SQL().PegarValoresCampo(
        "ACORDOEMPRESTIMO", "DATACONTRATO",
        "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
        {cds.FieldByName("CODIGOEMPRESA").Value(), cds.FieldByName("CODIGOESTAB").Value(),
         cds.FieldByName("CODIGOACORDO").Value()});
    // The contract of another establishment is not this one's.
    if (linha.empty()) throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoNaoEncontrado);
    const auto& contrato = linha.front();
    // A contract without a date sets no limit, and the same day is accepted: for a contract of 10
    // March, a renegotiation of 10 March passes and one of 9 March is refused.
    if (!contrato.IsNull() && contrato.AsData() > data.AsData())
        throw fw::EnField("DATARENEGOCIACAO",
                          fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoAntesContrato),
                                      contrato.AsData().ToString()));
}

void TVornDMRenegociacaoEmprestimo::ValidarDado() {
    // The inherited checks come first, so an error they raise is reported before the contract is
    // looked up in the database.
    TnDMClientDataSet::ValidarDado();
    ValidarDataContrato();
    auto& cds = CDS();
    const auto& data = cds.FieldByName("DATARENEGOCIACAO");
    const auto& vencimento = cds.FieldByName("DATAVENCIMENTO");
    // The first installment may fall due on the day of the renegotiation itself, but not earlier.
    if (!data.IsNull() && !vencimento.IsNull() && vencimento.AsData() < data.AsData())
        throw fw::EnField("DATAVENCIMENTO", fmt::format(fmt::runtime(msgEmprestimo::VencimentoAntesContrato),
                                                        data.AsData().ToString()));
}

// In the saving transaction: the contract is held (a delete in another session waits for this save and then
// sees the renegotiation, or ends first and this save finds no contract), and rows generated meanwhile by
// another session are seen.
void TVornDMRenegociacaoEmprestimo::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // A deletion needs neither the contract's lock nor its existence here; its own rules are
    // applied through SincroDeletar.
    if (alteracao.tipo == fw::Alteracao::Tipo::Excluido) return;
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, false);
    };
    // The values are matched to the condition by position, so they must stay in the order company,
    // establishment, contract. The lock and the query below share both, which makes them speak of
    // the same row.
    const fw::Valores contrato{valor("CODIGOEMPRESA"), valor("CODIGOESTAB"), valor("CODIGOACORDO")};
    constexpr const char* kCondicaoContrato =
        "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo";
    auto& con = GetSessao().GetConexao();
    fw::TravarLinhasNomeadas(con, "ACORDOEMPRESTIMO", kCondicaoContrato, contrato);
    // Asked after the lock is taken: an answer read before it could be out of date by the time the
    // lock is granted. No row here means that the contract was removed after ValidarDataContrato
    // had seen it.
    if (fw::ExecutarSQL(con, std::string("select 1 from ACORDOEMPRESTIMO where ") + kCondicaoContrato,
                        contrato)
            ->IsEmpty())
        throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoNaoEncontrado);
    // An insertion is done at this point; the check on existing installments concerns a
    // renegotiation that was already stored.
    if (alteracao.tipo != fw::Alteracao::Tipo::Alterado) return;
    // The plan was generated from the terms recorded here, so changing them under existing
    // installments would leave the two telling different things. The word "alterar" fills the
    // operation's place in the shared message.
    if (ServicoPlanoEmprestimo(GetSessao()).RenegociacaoTemParcelas(ChaveDaAlteracao(alteracao)))
        throw fw::EnField("CODIGORENEGOCIACAO",
                          fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoComParcelas), "alterar"));
}

void TVornDMRenegociacaoEmprestimo::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // The plan is found by the key in the change, so the installments go together with their
    // renegotiation and are not left pointing at a number that no longer exists. An exception from
    // the service passes to whoever is applying the change.
    ServicoPlanoEmprestimo(GetSessao()).ExcluirPlanoRenegociacao(ChaveDaAlteracao(alteracao));
}

// The declaration above must be initialised before this object, which their order in the file
// ensures.
static const fw::RegistrarCadastro<TVornDMRenegociacaoEmprestimo> regRenegociacaoEmprestimo{
    "TVornDMRenegociacaoEmprestimo", kDeclRenegociacaoEmprestimo};

} // namespace vorn
