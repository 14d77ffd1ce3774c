/*
 * Lists fiscal entries in an editable grid and saves the links to corporate entries that the user
 * changes there. Carregar turns the parameters into a filter, has the repository fill the dataset
 * and marks the result as unchanged. Each edited row then compares the key as loaded, kept in
 * ChaveLctoCtbSocietarioClone, with the key now typed, and stores the outcome in Operacao. Saving
 * works those outcomes out again and passes the dataset to the repository within one transaction.
 * FCarregando tells the dataset events that the code, not the user, is moving the rows, so it has
 * to be raised before such work and lowered after it.
 */
#include "core/statements/ifrs/VornDPRelacionarLctoFiscalSocietario_U.h"

#include "core/statements/ifrs/VornRepositorioRelacLctoCtbIFRS_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <cstdint>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPRelacionarLctoFiscalSocietario = "TVornDPRelacionarLctoFiscalSocietario";

// Builds a filter parameter with its own caption and no dictionary entry. The type is plain text
// unless the caller passes another, as the date, value and integer filters below do.
fw::ItemParam TextoRelacionarLcto(const char* alias, const char* caption, const char* hint,
                                  TipoItemParam tipo = TipoItemParam::Texto) {
    return {.alias = alias, .caption = caption, .hint = hint, .tipo = tipo};
}

// Builds a selection parameter. It sets no caption, only the dictionary entry and a hint.
fw::ItemParam SelecaoRelacionarLcto(const char* alias, const char* dicionario, const char* hint) {
    return {.alias = alias, .hint = hint, .tipo = TipoItemParam::Inclusao, .dicionario = dicionario};
}

// Carregar reads the filters back by these aliases and the repository finds the result columns by
// these names, so renaming one here means renaming it there too. ChaveLctoCtbSocietario is the key
// the user edits, ChaveLctoCtbSocietarioClone the same key as loaded, and Operacao the difference
// between the two, which also drives the row style. pTeveAlteracao is a hidden parameter that is
// not saved with the others and starts at "0".
const fw::DeclaracaoProcesso kDeclDPRelacionarLctoFiscalSocietario{
    .caption = "Relacionar lançamentos Fiscais/Societários",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .visivel = false},
              TextoRelacionarLcto("pDataInicial", "Data Inicial",
                                  "Informe a data inicial para filtro dos lançamentos contábeis",
                                  TipoItemParam::Data),
              TextoRelacionarLcto("pDataFinal", "Data Final",
                                  "Informe a data final para filtro dos lançamentos contábeis",
                                  TipoItemParam::Data),
              SelecaoRelacionarLcto("pContaCtb", "CONTACTB",
                                    "Informe as contas para filtro dos lançamentos contábeis"),
              SelecaoRelacionarLcto("pCodigoEstab", "CODIGOESTAB",
                                    "Informe os estabelecimentos para filtro dos lançamentos contábeis"),
              TextoRelacionarLcto("pValorMin", "Valor Mínimo",
                                  "Informe o valor mínimo do lançamento para filtro", TipoItemParam::Valor),
              TextoRelacionarLcto("pValorMax", "Valor Máximo",
                                  "Informe o valor máximo do lançamento para filtro", TipoItemParam::Valor),
              TextoRelacionarLcto("pChaveInicial", "Sequência Inicial",
                                  "Informe a chave inicial para filtro dos lançamentos",
                                  TipoItemParam::Inteiro),
              TextoRelacionarLcto("pChaveFinal", "Sequência Final",
                                  "Informe a chave final para filtro dos lançamentos",
                                  TipoItemParam::Inteiro),
              TextoRelacionarLcto("pTransCtbInicial", "Transação Inicial", "Informe a transação inicial",
                                  TipoItemParam::Inteiro),
              TextoRelacionarLcto("pTransCtbFinal", "Transação Final", "Informe a transação final",
                                  TipoItemParam::Inteiro),
              TextoRelacionarLcto("pNumDocumento", "Número Documento",
                                  "Infomre o número do documento para filtro dos lançamentos"),
              SelecaoRelacionarLcto("pCodigoHistCtb", "CODIGOHISTCTB",
                                    "Informe os históricos para filtro dos lançamentos"),
              TextoRelacionarLcto("pComplementoHist", "Complemento Histórico",
                                  "Informe o complemento para filtro dos lançamentos"),
              SelecaoRelacionarLcto("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB",
                                    "Informe a origem para filtro dos lançamentos"),
              SelecaoRelacionarLcto("pCodigoLoteCtb", "CODIGOLOTECTB",
                                    "Informe o lote para filtro dos lançamentos"),
              SelecaoRelacionarLcto("pCodigoUsuario", "CODIGOUSUARIO",
                                    "Informe o usuário para filtro dos lançamentos"),
              SelecaoRelacionarLcto("pCodigoLctoPadrao", "CODIGOLCTOPROG",
                                    "Informe o código do lançamento padrão para filtro dos lançamentos"),
              {.alias = "pTeveAlteracao",
               .tipo = TipoItemParam::Texto,
               .padrao = "0",
               .visivel = false,
               .salvar = false}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "CodigoEmpresa", .tipo = TipoCampo::Integer, .caption = "Empresa"},
                     {.nome = "ChaveLctoCtb", .tipo = TipoCampo::Largeint, .caption = "Lançamento"},
                     {.nome = "CodigoEstab", .tipo = TipoCampo::Integer, .caption = "Estabelecimento"},
                     {.nome = "DataLctoCtb", .tipo = TipoCampo::Date, .caption = "Data"},
                     {.nome = "ContaDebito", .tipo = TipoCampo::Largeint, .caption = "Débito"},
                     {.nome = "ContaCredito", .tipo = TipoCampo::Largeint, .caption = "Crédito"},
                     {.nome = "Historico", .tipo = TipoCampo::String, .tamanho = 200, .caption = "Histórico"},
                     {.nome = "Transacao", .tipo = TipoCampo::Largeint, .caption = "Transação"},
                     fw::CampoValorResultado("Valor", "Valor"),
                     {.nome = "ChaveLctoCtbSocietario",
                      .tipo = TipoCampo::Largeint,
                      .caption = "Lançamento Societário"},
                     {.nome = "ChaveLctoCtbSocietarioClone", .tipo = TipoCampo::Largeint},
                     {.nome = "Operacao", .tipo = TipoCampo::Integer, .caption = "Operação"}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "Operacao"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Relacionar Lançamentos Fiscais/Societários",
               .ordem = 50}},
};

// A null key and a zero key both mean that there is no related entry. Reducing them to 0 lets the
// comparisons below treat an emptied field and a never filled one alike.
std::int64_t ChaveRelacionarLcto(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

TVornDPRelacionarLctoFiscalSocietario::TVornDPRelacionarLctoFiscalSocietario(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPRelacionarLctoFiscalSocietario) {
    CriarTab("tabLancamentos", "Lançamentos");
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& ds = Dataset();
    for (auto& campo : ds.Fields()) {
        const auto& nome = campo.Nome();
        // Only the corporate key can be typed. The other fields describe the fiscal entry or are
        // kept by the code, which writes Operacao and the loaded key through GravarAutomatico.
        campo.SetReadOnly(!fw::MesmoTexto(nome, "ChaveLctoCtbSocietario"));
        // The company, the loaded key and the operation are working data, so they stay in the
        // dataset but out of the grid.
        campo.SetVisible(!fw::MesmoTexto(nome, "CodigoEmpresa") &&
                         !fw::MesmoTexto(nome, "ChaveLctoCtbSocietarioClone") &&
                         !fw::MesmoTexto(nome, "Operacao"));
    }
    ds.FieldByName("Valor").SetDisplayFormat("#,##0.00");
    // The row's operation follows the edit: 1 new, 2 changed, 3 cleared, 0 as loaded.
    ds.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& d) {
        // MarcarOperacoes and the loop that follows a cloud save post rows themselves. Without
        // this exit those posts would work the operation out again and raise the change flag.
        if (FCarregando) return;
        const auto clone = ChaveRelacionarLcto(d.FieldByName("ChaveLctoCtbSocietarioClone"));
        const auto atual = ChaveRelacionarLcto(d.FieldByName("ChaveLctoCtbSocietario"));
        // Equality is tested first, so a row without a link that stays empty gives 0. Loaded 0 and
        // typed 500 gives 1; loaded 500 and typed 700 gives 2; loaded 500 and emptied gives 3;
        // typing 500 back over 700 returns the row to 0.
        const int operacao = atual == clone ? 0 : atual == 0 ? 3 : clone == 0 ? 1 : 2;
        fw::GravarAutomatico(d.FieldByName("Operacao"), Variant(operacao));
        // Any post by the user raises the flag, even one that brings the row back to its loaded
        // key. A save then goes ahead and simply finds no operation for that row.
        MarcarAlterado(true);
    });
    // The rows stand for existing fiscal entries, so the user cannot add one; only a load may.
    ds.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!FCarregando) fw::Abort();
    });
    // Deletion is refused even during a load. A link is removed by emptying the corporate key,
    // which keeps the fiscal entry in the list.
    ds.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
}

std::string TVornDPRelacionarLctoFiscalSocietario::GetFormClass() const {
    return "TVornFPRelacionarLctoFiscalSocietario";
}

void TVornDPRelacionarLctoFiscalSocietario::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

// The state is held twice, in the base class and in the pTeveAlteracao parameter. Change it only
// through this method so that the two agree.
void TVornDPRelacionarLctoFiscalSocietario::MarcarAlterado(bool alterado) {
    SetTemAlteracao(alterado);
    Param("pTeveAlteracao").SetValue(alterado ? "1" : "0");
}

void TVornDPRelacionarLctoFiscalSocietario::Carregar() {
    // Values are trimmed, so a filter holding only blanks reaches the repository as empty text,
    // which adds no comparison to the query.
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const TFiltroLancamentos filtro{.pCodigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa")),
                                    .pDataInicial = texto("pDataInicial"),
                                    .pDataFinal = texto("pDataFinal"),
                                    .pContaCtb = texto("pContaCtb"),
                                    .pCodigoEstab = texto("pCodigoEstab"),
                                    .pValorMin = texto("pValorMin"),
                                    .pValorMax = texto("pValorMax"),
                                    .pChaveInicial = texto("pChaveInicial"),
                                    .pChaveFinal = texto("pChaveFinal"),
                                    .pTransCtbInicial = texto("pTransCtbInicial"),
                                    .pTransCtbFinal = texto("pTransCtbFinal"),
                                    .pNumDocumento = texto("pNumDocumento"),
                                    .pCodigoHistCtb = texto("pCodigoHistCtb"),
                                    .pComplementoHist = texto("pComplementoHist"),
                                    .pCodigoOrigLctoCtb = texto("pCodigoOrigLctoCtb"),
                                    .pCodigoLoteCtb = texto("pCodigoLoteCtb"),
                                    .pCodigoUsuario = texto("pCodigoUsuario"),
                                    .pCodigoLctoPadrao = texto("pCodigoLctoPadrao")};
    auto& ds = Dataset();
    // Raised before the dataset is touched, since the BeforeInsert event aborts any insert made
    // while it is false.
    FCarregando = true;
    ds.DisableControls();
    try {
        // The old rows go before the new ones come in. Merging the log afterwards makes the loaded
        // rows the starting point against which later edits are recorded.
        ds.LimparCDS();
        TVornRepositorioRelacLctoCtbIFRS::PopularLancamentos(GetSessao().GetConexao(), filtro, ds);
        ds.MergeChangeLog();
        ds.First();
    } catch (...) {
        // A failed load must still lower the flag and give the controls back, or the events would
        // go on treating the user's edits as part of a load. The error then continues to the
        // caller.
        FCarregando = false;
        ds.EnableControls();
        throw;
    }
    FCarregando = false;
    ds.EnableControls();
    // Reached only when the load succeeded, so a failure leaves the pending-changes flag as it
    // was.
    MarcarAlterado(false);
}

// The saved operation is worked out again from the loaded and the typed key.
void TVornDPRelacionarLctoFiscalSocietario::MarcarOperacoes() {
    auto& ds = Dataset();
    // Keeps the posts below from running the BeforePost logic, which would raise the change flag.
    FCarregando = true;
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto clone = ChaveRelacionarLcto(ds.FieldByName("ChaveLctoCtbSocietarioClone"));
            const auto atual = ChaveRelacionarLcto(ds.FieldByName("ChaveLctoCtbSocietario"));
            // The tests come in another order than in BeforePost but give the same codes, because
            // once the keys are known to differ they cannot both be 0. A change to one rule has to
            // be made in the other.
            const int operacao = atual == clone ? 0 : clone == 0 ? 1 : atual == 0 ? 3 : 2;
            // Rows that already hold the right code are not edited, so they gain no needless entry
            // in the change log.
            if (ds.FieldByName("Operacao").AsInteger() == operacao) continue;
            ds.Edit();
            fw::GravarAutomatico(ds.FieldByName("Operacao"), Variant(operacao));
            ds.Post();
        }
    } catch (...) {
        FCarregando = false;
        throw;
    }
    FCarregando = false;
}

void TVornDPRelacionarLctoFiscalSocietario::actGravarExecute() {
    auto& ds = Dataset();
    // A row still being edited is posted first. Its BeforePost raises the change flag, so testing
    // the flag before this step could miss the user's last edit.
    if (ds.EmEdicao()) ds.Post();
    if (!pTeveAlteracao()) return;
    auto& sessao = GetSessao();
    ds.DisableControls();
    try {
        // The operations are settled before the transaction opens, because SalvarAlteracoes relies
        // on Operacao alone to choose what to write. An error there or in the save skips
        // Confirmar.
        MarcarOperacoes();
        fw::Transacao transacao(sessao.GetConexao());
        TVornRepositorioRelacLctoCtbIFRS::SalvarAlteracoes(sessao.GetConexao(), ds, &Progresso());
        transacao.Confirmar();
    } catch (...) {
        // Only the controls are restored. The typed keys and the change flag stay, so the user can
        // correct the row and save again.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    TnDMPowerParamTab::actGravarExecute();
    if (!sessao.EhCloud()) {
        // Reading the rows again refreshes the loaded keys and operations from the database and
        // lowers the change flag.
        Carregar();
        return;
    }
    // In the cloud the rows stay; what was saved is now what was loaded.
    FCarregando = true;
    // A row loaded with 500 and saved with 700 now takes 700 as its loaded key and 0 as its
    // operation. Without this, a second save would see the same difference and write it again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        fw::GravarAutomatico(ds.FieldByName("ChaveLctoCtbSocietarioClone"),
                             Variant(ChaveRelacionarLcto(ds.FieldByName("ChaveLctoCtbSocietario"))));
        fw::GravarAutomatico(ds.FieldByName("Operacao"), Variant(0));
        ds.Post();
    }
    FCarregando = false;
    // The saved edits, and those made by the loop above, become the new starting point of the
    // change log.
    ds.MergeChangeLog();
    ds.First();
    MarcarAlterado(false);
}

void TVornDPRelacionarLctoFiscalSocietario::actCancelarExecute() {
    auto& ds = Dataset();
    // The open edit is dropped before the reload, which then replaces the posted edits with what
    // the database holds.
    if (ds.EmEdicao()) ds.Cancel();
    Carregar();
    TnDMPowerParamTab::actCancelarExecute();
}

// Registers the class at program start under the name held in the constant, which is also the name
// its actions are built with. The declaration is initialized earlier in this same source file.
static const fw::RegistrarClasse<TVornDPRelacionarLctoFiscalSocietario> regDPRelacionarLctoFiscalSocietario{
    kClasseDPRelacionarLctoFiscalSocietario, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPRelacionarLctoFiscalSocietario, kClasseDPRelacionarLctoFiscalSocietario)};

} // namespace vorn
