/*
 * Declares, describes and registers the bank and card reconciliation area, and builds its menu by
 * hand. The constants in the unnamed namespace feed both ends: the constructor passes the
 * declaration and the description to the common base, while the registration object at the bottom
 * gives the class name and the declaration's actions to the registry at start-up. CreateMenuItems
 * replaces the inherited menu without calling the base, so a new entry has to be added in that
 * method.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoConciliacaoBancaria_U.h"

#include "framework/dm/Registro.h"
#include "framework/dm/TnMenu.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaConcBanc = "TVornDPAreaTrabalhoConciliacaoBancaria";

const fw::DeclaracaoProcesso kDeclAreaConcBanc =
    DeclaracaoAreaTrabalho("Conciliação Bancária e Financeira", "Conciliação Bancária e Financeira", 20);

const DadosAreaTrabalho kDadosAreaConcBanc{
    .descricao = "Centralize e automatize a gestão bancária da sua empresa em um único ambiente. "
                 "Realize a conciliação de transações de forma manual ou automática, com base nos "
                 "extratos bancários e nas informações internas do sistema. Utilize recursos como "
                 "a importação de extratos via arquivo OFX ou integração via Open Finance, que "
                 "também permite a conciliação detalhada das faturas de cartões de crédito e "
                 "Lançamentos referente aos investimentos. Tudo isso para trazer mais agilidade, "
                 "precisão e eficiência ao seu controle financeiro.",
    .cor = kCorMenuAreaVorn};

} // namespace

TVornDPAreaTrabalhoConciliacaoBancaria::TVornDPAreaTrabalhoConciliacaoBancaria(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaConcBanc, kDadosAreaConcBanc) {}

void TVornDPAreaTrabalhoConciliacaoBancaria::CreateMenuItems(fw::TnMenu& raiz) {
    // With the bank-file (VAN) service on, its settings are where files are configured.
    const auto* configuracaoImportacao =
        GetSessao().Config().GetAtivarNexxera() ? "TVornDMCONFIGURACAOVAN" : "TVornDMCfgConciliacaoBancaria";
    // The variable no moves to the node returned by the call before, and the next entry is added
    // from there. The order of these lines therefore decides where an entry lands, and inserting
    // one means passing its node on.
    auto* no = &raiz.Add("Configurações");
    no = &no->AddItem("Configurações para Importação", configuracaoImportacao);
    no->AddItem("Vincular Contas Contábeis à Conta Bancária", "TvornDMBANCOCONTA");
    // Starts again from the root, so the entries below do not continue from the settings entries
    // above.
    no = &raiz.AddItem("Relacionamento Extrato/Lançamentos Bancário e Cartão", "TVornDMRELACAOEXTRATOLCTO");
    no = &no->AddItem("Relacionamento Extrato/Lançamentos de Investimento", "TVornDMContaCtbInvestimento");
    no = &no->AddItem("Duplicar Relacionamentos", "TVornDPDuplicarRelacConciliacao");
    no = &no->AddItem("Open Finance", "TVornDPWizardOpenFinanceCadastros");
    no = &no->Add("Importação", "TVornDPConciliacaoBancariaManual");
    no = &no->Add("Conferência", "TVornDPWizardConferenciaExtrato");
    no = &no->Add("Facilitadores");
    no = &no->AddItem("Lançamentos Bancários", "TVornDMConcBancLcto");
    no = &no->AddItem("Lançamentos Cartão de Crédito", "TVornDMOpenFinanceConcCartaoLcto");
    no = &no->AddItem("Lançamentos de Investimento", "TVornDMOpenFinanceInvestimento");
    no = &no->AddItem("Limpar Lançamentos", "TVornDPLimpezaLctoBanc");
    no = &no->Add("Relatórios");
    no->AddItem("Extrato de Lançamentos Bancários/Cartão de Crédito", "VornRRExtratoLctoBancario");
}

// Has to stay below the declaration: objects of one source file are initialised from top to
// bottom, and this one reads it.
static const fw::RegistrarClasse<TVornDPAreaTrabalhoConciliacaoBancaria> regAreaConcBanc{
    kClasseAreaConcBanc, fw::kBaseAreaTrabalho, fw::AcoesDoProcesso(kDeclAreaConcBanc, kClasseAreaConcBanc)};

} // namespace vorn
