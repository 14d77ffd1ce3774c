/*
 * Supplies the two things that set the receipts report apart from its base class: the columns it
 * shows and the engine that produces its data. The base receives the columns through the
 * constructor and obtains the engine by calling CriarEngine. The panel and the run itself are
 * inherited.
 */
#include "reconciliation/open_finance_cards/VornDPIntegracaoRecebimentoEquals_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPIntegracaoRecebimentoEquals = "TVornDPIntegracaoRecebimentoEquals";

// This calls a function of another unit during program load. That function must not depend on
// non-constant globals of its own unit, whose initialization order relative to this one is not
// fixed. The receipt date is written out as a plain field because the two helpers used for the
// other columns build text and number ones.
const fw::DeclaracaoProcesso kDeclDPIntegracaoRecebimentoEquals =
    TVornDPRelatorioEqualsBase::DeclaracaoRelatorio(
        "Relação de Recebimentos", 1,
        {TVornDPRelatorioEqualsBase::TextoRelatorio("Filial", 10, "Filial"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Operadora", 50, "Operadora"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Bandeira", 50, "Bandeira"),
         {.nome = "DataRecebimento", .tipo = fw::TipoCampo::Date, .caption = "Data do Recebimento"},
         TVornDPRelatorioEqualsBase::NumeroRelatorio("Valor", 2, "Valor"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Modalidade", 50, "Modalidade da Venda"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Banco", 50, "Banco"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("ContaCorrente", 20, "Conta Corrente"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Agencia", 20, "Agência"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("Categoria", 50, "Categoria"),
         TVornDPRelatorioEqualsBase::TextoRelatorio("TipoTransacao", 60, "Tipo Transação")});

} // namespace

TVornDPIntegracaoRecebimentoEquals::TVornDPIntegracaoRecebimentoEquals(fw::Sessao& s)
    : TVornDPRelatorioEqualsBase(s, kDeclDPIntegracaoRecebimentoEquals) {}

// Returns a new engine on each call, owned by the caller. The client is borrowed by reference and
// stays the caller's.
std::unique_ptr<TVornIntegraDadosRelatorioEqualsBase> TVornDPIntegracaoRecebimentoEquals::CriarEngine(
    TVornRestRequestIntegracaoEqualsCredenciamento& cliente) const {
    return std::make_unique<TVornIntegraDadosRelatorioRecebimento>(cliente);
}

static const fw::RegistrarClasse<TVornDPIntegracaoRecebimentoEquals> regDPIntegracaoRecebimentoEquals{
    kClasseDPIntegracaoRecebimentoEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoRecebimentoEquals, kClasseDPIntegracaoRecebimentoEquals)};

} // namespace vorn
