/*
 * Stores reported loan contracts for one establishment and builds the message nodes that the
 * payment run also uses. Executar passes each contract to Gravar, which filters it, locks the
 * establishment, checks for the number, draws a code and inserts, and answers with a Destino that
 * Executar counts. Two values travel through the loop by reference: the next code to use and the
 * list of contracts refused for their periodicity, which is told once at the end. Because each
 * contract has its own transaction, those already confirmed stay stored when a later one fails.
 */
#include "core/loans/VornOpenFinanceGravarAcordoEmprestimo_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kNoOpenFinanceEmprestimo = "Open Finance";
constexpr const char* kGrupoAcordosOpenFinance = "Acordos Open Finance Emprestimos";
constexpr std::size_t kTamanhoNomeBancoAcordoOpenFinance = 20;
constexpr std::int64_t kMaiorCodigoAcordoOpenFinance = 9999;

// Empty text becomes NULL, and longer text is cut to the given size before it is bound.
fw::Variant TextoAcordoOpenFinance(const std::string& texto, std::size_t tamanho) {
    return texto.empty() ? fw::Variant() : fw::Variant(fw::CortarUTF8(texto, tamanho));
}

// A null date is bound as SQL NULL; DATAVENCIMENTO needs this because, unlike the contract date,
// it is not checked beforehand.
fw::Variant DataAcordoOpenFinance(fw::Data data) {
    return data.IsNull() ? fw::Variant() : fw::Variant(data);
}

} // namespace

// Creates the three levels from the top down, as each node names its parent by id, and skips those
// already there, so repeated runs on one message control share them. For company 1 named Alfa and
// group G the id is "1 - Alfa|G". The first text is used only when the top node is created: a
// later service with another text does not change it.
std::string CriarNosOpenFinanceEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens, int empresa,
                                          const std::string& primeiroTexto, const std::string& grupo) {
    if (!mensagens.AcharNo(kNoOpenFinanceEmprestimo))
        mensagens.AddConfirmacao(primeiroTexto, {}, kNoOpenFinanceEmprestimo);
    const auto nome = sessao.SQL().PegarValorCampo("EMPRESA", "NOMEEMPRESA",
                                                   "CODIGOEMPRESA = :pCodigoEmpresa", {fw::Variant(empresa)});
    // A company without a name still gets a node, shown as its code followed by the dash.
    const auto textoEmpresa =
        fmt::format("{} - {}", empresa, nome.IsNull() ? std::string() : nome.AsString());
    if (!mensagens.AcharNo(textoEmpresa))
        mensagens.AddConfirmacao(textoEmpresa, kNoOpenFinanceEmprestimo, textoEmpresa);
    // The group under its company: one id per company, so a second company's run has its own.
    const auto idGrupo = textoEmpresa + "|" + grupo;
    if (!mensagens.AcharNo(idGrupo)) mensagens.AddConfirmacao(grupo, textoEmpresa, idGrupo);
    return idGrupo;
}

// Used only for the message about an unsupported system; an unknown code falls to the default and
// does not fail.
std::string TVornOpenFinanceGravarAcordoEmprestimo::NomeAmortizacao(int opcao) {
    switch (static_cast<AmortizacaoOpenFinance>(opcao)) {
    case AmortizacaoOpenFinance::Price:
        return "PRICE";
    case AmortizacaoOpenFinance::Sac:
        return "SAC";
    case AmortizacaoOpenFinance::Sam:
        return "SAM";
    case AmortizacaoOpenFinance::SemAmortizacao:
        return "WITHOUT_AMORTIZATION_SYSTEM";
    default:
        return "Outros";
    }
}

// Looks within the one establishment, so the same number in another one does not count. The answer
// holds for the insert only while Gravar has the establishment locked.
bool TVornOpenFinanceGravarAcordoEmprestimo::ContratoExiste(const std::string& numero) {
    return sessao_.SQL().PegarTemRegistro(
        "ACORDOEMPRESTIMO", "CODIGOACORDO",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and NUMEROCONTRATO = :pNumero",
        {fw::Variant(params_.empresa), fw::Variant(params_.estab), fw::Variant(numero)});
}

TVornOpenFinanceGravarAcordoEmprestimo::Destino
TVornOpenFinanceGravarAcordoEmprestimo::Gravar(const TRecordAcordo& a, std::int64_t& proximoCodigo,
                                               std::string& rejeitados, const std::string& grupo) {
    // Left before the transaction starts, so an overdraft takes no lock and uses up no code.
    if (a.Tipo == "CHEQUE_ESPECIAL") return Destino::Ignorado;
    auto& con = sessao_.GetConexao();
    // Opened before the lock so that the lock belongs to it. The returns below leave without
    // Confirmar, so nothing is stored for those contracts.
    fw::Transacao transacao(con);
    // Another run for the establishment waits here, then sees what this one stored.
    fw::TravarLinhas(con, "ESTAB", "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                     {fw::Variant(params_.empresa), fw::Variant(params_.estab)});
    // Must follow the lock: checked earlier, two runs could both miss the number and both insert
    // it.
    if (ContratoExiste(a.NumeroContrato)) return Destino::Existente;
    // A code is drawn for every contract not stored before, also for one refused below.
    const auto codigo = std::max(
        proximoCodigo,
        sessao_.SQL().PegarProximoCodigo("ACORDOEMPRESTIMO", "CODIGOACORDO",
                                         "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
                                         kMaiorCodigoAcordoOpenFinance, 1,
                                         {fw::Variant(params_.empresa), fw::Variant(params_.estab)}));
    // Keeps a refused contract's code from being drawn again in this run. If the table offers 5
    // and that contract is refused, the table offers 5 again for the next one, but max(6, 5) gives
    // it 6 and 5 stays a gap. Codes stored by another run in between win when they are higher.
    proximoCodigo = codigo + 1;
    // Both ends of the period belong to it, and a contract without a date counts as outside.
    if (a.DataContrato.IsNull() || a.DataContrato < params_.dataInicial || a.DataContrato > params_.dataFinal)
        return Destino::Fora;
    // Tested before the periodicity, so a contract that fails both is told here and is not listed
    // among the rejected ones.
    if (a.OpcaoAmortizacao != static_cast<int>(AmortizacaoOpenFinance::Price) &&
        a.OpcaoAmortizacao != static_cast<int>(AmortizacaoOpenFinance::Sac)) {
        mensagens_.AddErro(
            fmt::format(
                "O contrato nº {} utiliza o sistema de amortização ({}), que ainda não é suportado pelo "
                "sistema.. Entre em contato com o Suporte da Morvane para solicitar a tratativa "
                "necessária.",
                a.NumeroContrato, NomeAmortizacao(a.OpcaoAmortizacao)),
            grupo);
        return Destino::Fora;
    }
    if (a.Periodicidade != "MONTHLY") {
        // Only collected here; Executar tells all of these contracts in one message.
        rejeitados += (rejeitados.empty() ? "" : ", ") + a.NumeroContrato;
        return Destino::Fora;
    }
    // The values are bound in the order the parameters appear in the text, while the fixed columns
    // are literals between them; a new parameter has to be added at the same place in both lists.
    fw::ExecutarSQLDireto(
        con,
        "insert into ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, NOMEBANCO, NUMEROCONTRATO, "
        "VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, DATAVENCIMENTO, OBSERVACAO, "
        "PERCENTUALJUROS, TIPOIOF, TIPOSEGURO, VALORENCARGOS, ORIGEM, COMPLEMENTO, PERIODPARCOPENFINANCE) "
        "values (:pCodigoEmpresa, :pCodigoEstab, :pCodigoAcordo, :pNomeBanco, :pNumeroContrato, "
        ":pValorContrato, :pDataContrato, 1, :pOpcaoAmortizacao, :pParcelas, :pDataVencimento, :pObservacao, "
        ":pPercentualJuros, 1, 1, 0, 1, :pComplemento, 4)",
        {fw::Variant(params_.empresa), fw::Variant(params_.estab), fw::Variant(codigo),
         // The register keeps the bank's name in upper case whatever road typed it.
         TextoAcordoOpenFinance(fw::MaiusculaBR(a.NomeBanco), kTamanhoNomeBancoAcordoOpenFinance),
         TextoAcordoOpenFinance(a.NumeroContrato, 50), fw::Variant(a.ValorContrato),
         fw::Variant(a.DataContrato), fw::Variant(a.OpcaoAmortizacao), fw::Variant(a.Parcelas),
         DataAcordoOpenFinance(a.DataVencimento), TextoAcordoOpenFinance(a.Observacao, 100),
         fw::Variant(a.PercentualJuros), TextoAcordoOpenFinance(a.Complemento, 100)});
    // Ends the transaction, so a run waiting on the establishment goes on and finds this contract
    // stored.
    transacao.Confirmar();
    return Destino::Gravado;
}

ResultadoGravarAcordoOpenFinance TVornOpenFinanceGravarAcordoEmprestimo::Executar() {
    sessao_.ExigirEmpresa(params_.empresa);
    const auto grupo = CriarNosOpenFinanceEmprestimo(sessao_, mensagens_, params_.empresa,
                                                     "Importação de Acordos: ", kGrupoAcordosOpenFinance);
    ResultadoGravarAcordoOpenFinance r;
    // Starts at zero so that the first code comes from the table; Gravar moves it on from there.
    std::int64_t proximoCodigo = 0;
    std::string rejeitados;
    if (dic_)
        for (const auto& acordo : *dic_) {
            const auto destino = Gravar(acordo, proximoCodigo, rejeitados, grupo);
            // Ignorado and Fora enter neither count.
            if (destino == Destino::Gravado) ++r.importados;
            if (destino == Destino::Existente) ++r.existentes;
        }
    // One closing message at most fits: a periodicity refusal takes the place of the import count,
    // which the caller still gets in the result. Without a dictionary the last branch is the one
    // told.
    if (!rejeitados.empty())
        mensagens_.AddErro(fmt::format("Não foi possível integrar o(s) contrato(s) nº {} devido a "
                                       "inconsistências nas informações de periodicidade das parcelas ou nas "
                                       "taxas informadas. Entre em contato com o suporte.",
                                       rejeitados),
                           grupo);
    else if (r.importados > 0)
        mensagens_.AddInformacao(fmt::format("Foram importados: {} novos Acordos", r.importados), grupo);
    else
        mensagens_.AddInformacao("Não há novos contratos registrados na data selecionada!", grupo);
    return r;
}

} // namespace vorn
