/*
 * Turns the loans that BuscarBancos returns into contract records. Executar walks banks and their
 * loans, has LerAcordo build one record per loan, and collects them in a local vector. The
 * caller's dictionary is touched only after the last loan has been read, so an answer that fails
 * halfway adds nothing. The helpers above LerAcordo decide which members may be missing and what
 * value stands in for them.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimos_U.h"

#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace vorn {
namespace {

// A number that may be missing or null (0 then).
fw::Decimal ValorOuZeroEmprestimos(const nlohmann::json& objeto, const char* nome) {
    // Absent and null are settled here, so only a value that is present reaches ValorOpenFinance
    // for its type check.
    const auto it = objeto.find(nome);
    return it == objeto.end() || it->is_null() ? fw::Decimal{} : ValorOpenFinance(objeto, nome);
}

// The first element of a list member, which must be there; nullptr when the list is empty.
const nlohmann::json* PrimeiroEmprestimos(const nlohmann::json& objeto, const char* nome) {
    const auto& lista = ListaMembroOpenFinance(objeto, nome);
    return lista.empty() ? nullptr : &lista.front();
}

// The instalment count is optional at two levels: no "parcelas" object, no count in it, or a null
// count all give 0. A count that is present must lie between 0 and 999; 1000 raises and so fails
// the whole answer.
int ParcelasEmprestimos(const nlohmann::json& emprestimo) {
    const auto* parcelas = ObjetoOpcionalOpenFinance(emprestimo, "parcelas");
    if (!parcelas) return 0;
    const auto it = parcelas->find("numeroTotalDeParcelas");
    if (it == parcelas->end() || it->is_null()) return 0;
    const auto total = InteiroOpenFinance(*parcelas, "numeroTotalDeParcelas");
    // Checked before the cast, so narrowing to int cannot change the value.
    if (total < 0 || total > 999)
        throw ERespostaOpenFinance(fmt::format(
            "O campo \"numeroTotalDeParcelas\" da resposta do serviço está fora da faixa: {}", total));
    return static_cast<int>(total);
}

} // namespace

// The comparison is exact and case-sensitive: "SAC" is recognised, "sac" falls through to Outros.
int TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos::OpcaoAmortizacao(std::string_view sistema) {
    if (sistema == "PRICE") return static_cast<int>(fw::AmortizacaoOpenFinance::Price);
    if (sistema == "SAC") return static_cast<int>(fw::AmortizacaoOpenFinance::Sac);
    if (sistema == "SAM") return static_cast<int>(fw::AmortizacaoOpenFinance::Sam);
    if (sistema == "WITHOUT_AMORTIZATION_SYSTEM")
        return static_cast<int>(fw::AmortizacaoOpenFinance::SemAmortizacao);
    return static_cast<int>(fw::AmortizacaoOpenFinance::Outros);
}

// Builds one contract from a blank record. Only the first entry of each rate list counts. A first
// "taxasJuros" entry with taxaPreFixada 0.015 and taxaPosFixada 2 gives 0.015 * 100 + 2 = 3.5 in
// PercentualJuros; an empty list leaves the field at its default.
fw::TRecordAcordo
TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos::LerAcordo(const std::string& nomeBanco,
                                                                 const nlohmann::json& e) {
    fw::TRecordAcordo a;
    a.NomeBanco = nomeBanco;
    a.NumeroContrato = TextoOpenFinance(e, "numeroContrato");
    a.Tipo = TextoOpenFinance(e, "tipo");
    a.ValorContrato = ValorOpenFinance(e, "valorContrato");
    a.DataContrato = DataTransacaoOpenFinance(e, "dataContrato");
    a.OpcaoAmortizacao = OpcaoAmortizacao(TextoOuNuloOpenFinance(e, "amortizacaoProgramada"));
    a.Complemento = TextoOuNuloOpenFinance(e, "informacaoAdicionalAmortizacaoProgramada");
    a.Parcelas = ParcelasEmprestimos(e);
    // The first due date is optional; without it DataVencimento keeps its default.
    if (const auto it = e.find("dataVencimentoPrimeiraParcela"); it != e.end() && !it->is_null())
        a.DataVencimento = DataTransacaoOpenFinance(e, "dataVencimentoPrimeiraParcela");
    a.Periodicidade = TextoOuNuloOpenFinance(e, "periodicidadeParcela");
    a.Observacao = TextoOuNuloOpenFinance(e, "nomeProduto");
    // The pre-fixed rate is a fraction, the post-fixed one is added as the service gives it.
    if (const auto* taxa = PrimeiroEmprestimos(e, "taxasJuros"))
        a.PercentualJuros = ValorOuZeroEmprestimos(*taxa, "taxaPreFixada") * fw::Decimal(100) +
                            ValorOuZeroEmprestimos(*taxa, "taxaPosFixada");
    // As with the interest rates, charges after the first are not added up: entries of 30 and 20
    // give 30.
    if (const auto* encargo = PrimeiroEmprestimos(e, "taxasContratadas"))
        a.ValorEncargos = ValorOuZeroEmprestimos(*encargo, "valor");
    a.identificadorParceiro = TextoOpenFinance(e, "identificadorParceiro");
    return a;
}

bool TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos::Executar(fw::DicContratosOpenFinance& acordos) {
    const auto bancos = BuscarBancos();
    // An empty list of banks is not a failure: the loops do nothing and the result is true.
    if (!bancos) return false;
    std::vector<fw::TRecordAcordo> lidos;
    try {
        for (const auto& banco : *bancos) {
            const auto nomeBanco = TextoOuNuloOpenFinance(banco, "nomeBanco");
            for (const auto& emprestimo : ListaMembroOpenFinance(banco, "emprestimos"))
                lidos.push_back(LerAcordo(nomeBanco, emprestimo));
        }
    } catch (const ERespostaOpenFinance& e) {
        AvisarRespostaInvalida(e.what());
        return false;
    }
    // The key is copied out before the record is moved. Reading it from the record in the same
    // call would depend on the order in which the arguments are evaluated.
    for (auto& a : lidos) {
        auto chave = a.identificadorParceiro;
        acordos.AdicionarOuSubstituir(std::move(chave), std::move(a));
    }
    return true;
}

} // namespace vorn
