/*
 * Shows the entries of one accounting lot in a list, with a panel of counts, sums and differences.
 * DepoisConfigurar prepares the list and its action and fills the panel once; each run then has
 * LerLctos rebuild the list from the database and VerificarSaldos walk it to rewrite the panel.
 * The panel has no query of its own, so the list must be filled before the totals are taken.
 * Opening an entry ends with a new run.
 */
#include "core/entry_utilities/registers/VornDPLoteCtbLctos_U.h"

#include "core/entry_utilities/AbrirLctoCtb.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Formato.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPLoteCtbLctos = "TVornDPLoteCtbLctos";
constexpr const char* kLctosDPLoteCtbLctos = "nClientDataSet";
constexpr const char* kValorDPLoteCtbLctos = "#,##0.00";
// A negative difference in parentheses.
constexpr const char* kDiferencaDPLoteCtbLctos = "#,##0.00;(#,##0.00)";
// How the panel marks a difference that is not zero.
constexpr const char* kEstiloDiferencaDPLoteCtbLctos = "vermelho";

// Panel lines are plain text and are not saved: VerificarSaldos overwrites them on each call with
// values already formatted.
fw::ItemParam ItemDPLoteCtbLctos(const char* alias, int posicao, const char* caption) {
    return {.alias = alias,
            .caption = caption,
            .tipo = fw::TipoItemParam::Texto,
            .salvar = false,
            .posicao = posicao};
}

// COMPLHIST and DESCRHISTCTB are the raw parts from which LerLctos builds HISTORICO. The aliases
// must match those VerificarSaldos passes to Param, and the field names those LerLctos looks up.
const fw::DeclaracaoProcesso kDeclDPLoteCtbLctos{
    .caption = "Lançamentos e Saldos do Lote",
    .itens = {ItemDPLoteCtbLctos("pLote", 1, "Lote"),
              ItemDPLoteCtbLctos("pQuantidadeLcto", 2, "Quantidade de Lançamentos"),
              ItemDPLoteCtbLctos("pQuantidadeLctoDEB", 3, "Quantidade de Lançamentos a Débito"),
              ItemDPLoteCtbLctos("pQuantidadeLctoCRED", 4, "Quantidade de Lançamentos a Crédito"),
              ItemDPLoteCtbLctos("pSomaLctoDEB", 5, "Soma dos Lançamentos à Débito"),
              ItemDPLoteCtbLctos("pSomaLctoCRED", 6, "Soma dos Lançamentos à Crédito"),
              ItemDPLoteCtbLctos("pDiferenca", 7, "Diferença entre Débito e Crédito"),
              ItemDPLoteCtbLctos("pTotalLote", 8, "Total Informado no Lote"),
              ItemDPLoteCtbLctos("pTotalLcto", 9, "Total Calculado nos Lançamentos"),
              ItemDPLoteCtbLctos("pTotalDiferenca", 10, "Diferença entre o Total Informado e Calculado")},
    .resultados =
        {{.nome = kLctosDPLoteCtbLctos,
          .campos = {{.nome = "CHAVELCTOCTB", .dicionario = "CHAVELCTOCTB"},
                     {.nome = "CODIGOESTAB", .dicionario = "CODIGOESTAB"},
                     {.nome = "DATALCTOCTB", .dicionario = "DICDATA"},
                     {.nome = "CONTACTBDEB", .caption = "Débito", .dicionario = "CONTACTB"},
                     {.nome = "CONTACTBCRED", .caption = "Crédito", .dicionario = "CONTACTB"},
                     {.nome = "HISTORICO", .tipo = TipoCampo::String, .tamanho = 300, .caption = "Histórico"},
                     {.nome = "VALORLCTOCTB",
                      .tipo = TipoCampo::FMTBcd,
                      .tamanho = 18,
                      .escala = 2,
                      .caption = "Valor",
                      .formato = kValorDPLoteCtbLctos},
                     {.nome = "COMPLHIST", .tipo = TipoCampo::String, .tamanho = 300},
                     {.nome = "DESCRHISTCTB", .tipo = TipoCampo::String, .tamanho = 70}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "01 Cadastros", .caption = "Lançamentos e Saldos do Lote", .ordem = 4}},
};

} // namespace

TVornDPLoteCtbLctos::TVornDPLoteCtbLctos(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPLoteCtbLctos) {}

std::string TVornDPLoteCtbLctos::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// The lot's setters must have run by now, because the description and the declared total already
// go into the panel here.
void TVornDPLoteCtbLctos::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& ds = Resultado(kLctosDPLoteCtbLctos);
    for (const char* oculto : {"COMPLHIST", "DESCRHISTCTB"})
        ds.FieldByName(oculto).SetVisible(false);
    // The handler captures this, so the action must not outlive the process object.
    auto& abrir =
        AddAction("actAbrirLctoCtb", "Abrir Lançamento", [this](fw::TnAction&) { AbrirLctoCtbAtual(); });
    abrir.SetHint("Abrir o lançamento selecionado na tela de lançamentos contábeis");
    abrir.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("actAbrirLctoCtb");
    // Nothing to run: the screen shows the lot as it is.
    DesabilitarActionExecutar();
    // No entry has been read yet, so a lot declared at 120 shows 0 entries and its full 120 as the
    // difference to the declared total.
    VerificarSaldos();
}

void TVornDPLoteCtbLctos::ExecutarProcesso() {
    LerLctos();
    VerificarSaldos();
}

void TVornDPLoteCtbLctos::LerLctos() {
    auto& ds = Resultado(kLctosDPLoteCtbLctos);
    // The list is recreated on each run, so rows of the last one do not remain and the early
    // return below leaves an open, empty list that totals zero.
    ds.Close();
    ds.CreateDataSet();
    // Opened from the menu, no lot is chosen: nothing to list.
    if (FCodigoEmpresa == 0 || FCodigoLoteCtb == 0) return;
    auto& sessao = GetSessao();
    // Stands ahead of the query, so a company refused here by an exception leaves the list empty.
    sessao.ExigirEmpresa(FCodigoEmpresa);
    // The left join keeps entries without a matching standard history; an inner join would drop
    // them from the list and so from the totals.
    const auto linhas = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.COMPLHIST, "
        "H.DESCRHISTCTB, L.VALORLCTOCTB from LCTOCTB L left join HISTORICOCTB H on L.CODIGOHISTCTB = "
        "H.CODIGOHISTCTB where L.CODIGOEMPRESA = :pCODIGOEMPRESA and L.CODIGOLOTECTB = :pCODIGOLOTECTB "
        "order by L.CHAVELCTOCTB",
        {Variant(FCodigoEmpresa), Variant(static_cast<long long>(FCodigoLoteCtb))});
    ds.DisableControls();
    const auto posicao = fw::PosicoesDados(ds);
    // Same order as the select list, since values are matched by index. The fixed indexes 5
    // (COMPLHIST) and 6 (DESCRHISTCTB) below rely on it too.
    const std::vector<std::string> colunas{"CHAVELCTOCTB", "CODIGOESTAB", "DATALCTOCTB",  "CONTACTBDEB",
                                           "CONTACTBCRED", "COMPLHIST",   "DESCRHISTCTB", "VALORLCTOCTB"};
    const auto& rs = linhas->Linhas();
    ds.AcrescentarLinhas(rs.size(), [&](std::size_t n, std::vector<Variant>& valores) {
        const auto& linha = rs[n];
        for (std::size_t c = 0; c < colunas.size(); ++c)
            valores[posicao.at(colunas[c])] = linha[c];
        // A null part goes in as empty text, so an entry with only one of the two still gets its
        // history.
        valores[posicao.at("HISTORICO")] = Variant(fw::MontarHist(
            linha[6].IsNull() ? "" : linha[6].AsString(), linha[5].IsNull() ? "" : linha[5].AsString()));
    });
    ds.First();
    ds.EnableControls();
}

// Example: a lot declared at 120 holds 60 with both accounts and 50 with a debit only. Debits give
// 110 and credits 60, so pDiferenca is 50. The total counts each entry once and gives 110, so
// pTotalDiferenca is 10. Both get the mark.
void TVornDPLoteCtbLctos::VerificarSaldos() {
    std::int64_t quantidade = 0, quantidadeDeb = 0, quantidadeCred = 0;
    fw::Decimal somaDeb, somaCred, total;
    auto& ds = Resultado(kLctosDPLoteCtbLctos);
    if (ds.Active()) {
        // The walk moves the current row of the list, which AbrirLctoCtbAtual depends on; the save
        // point brings it back.
        ds.SetSavePoint();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto& campoValor = ds.FieldByName("VALORLCTOCTB");
            // A null amount adds zero, but its entry is still counted.
            const auto valor = campoValor.IsNull() ? fw::Decimal() : campoValor.AsDecimal();
            ++quantidade;
            total += valor;
            if (!ds.FieldByName("CONTACTBDEB").IsNull()) {
                ++quantidadeDeb;
                somaDeb += valor;
            }
            if (!ds.FieldByName("CONTACTBCRED").IsNull()) {
                ++quantidadeCred;
                somaCred += valor;
            }
        }
        ds.RestoreSavePoint();
    }
    const auto diferenca = somaDeb - somaCred;
    const auto diferencaTotal = FValorLoctbCtb - total;
    Param("pLote").SetValue(FDescrLoteCtb);
    Param("pQuantidadeLcto").SetValue(std::to_string(quantidade));
    Param("pQuantidadeLctoDEB").SetValue(std::to_string(quantidadeDeb));
    Param("pQuantidadeLctoCRED").SetValue(std::to_string(quantidadeCred));
    Param("pSomaLctoDEB").SetValue(fw::FormatFloat(kValorDPLoteCtbLctos, somaDeb));
    Param("pSomaLctoCRED").SetValue(fw::FormatFloat(kValorDPLoteCtbLctos, somaCred));
    Param("pDiferenca").SetValue(fw::FormatFloat(kDiferencaDPLoteCtbLctos, diferenca));
    Param("pTotalLote").SetValue(fw::FormatFloat(kValorDPLoteCtbLctos, FValorLoctbCtb));
    Param("pTotalLcto").SetValue(fw::FormatFloat(kValorDPLoteCtbLctos, total));
    Param("pTotalDiferenca").SetValue(fw::FormatFloat(kDiferencaDPLoteCtbLctos, diferencaTotal));
    // The style is cleared as well as set, so a difference that returns to zero loses its mark.
    Param("pDiferenca").SetEstilo(diferenca.IsZero() ? "" : kEstiloDiferencaDPLoteCtbLctos);
    Param("pTotalDiferenca").SetEstilo(diferencaTotal.IsZero() ? "" : kEstiloDiferencaDPLoteCtbLctos);
}

void TVornDPLoteCtbLctos::AbrirLctoCtbAtual() {
    auto& ds = Resultado(kLctosDPLoteCtbLctos);
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    AbrirLctoCtb(GetSessao(), ds.FieldByName("CHAVELCTOCTB").AsInt64(), "LoteCtb");
    // Comes after the key has been read, because the run closes and refills the list.
    Executar();
}

// Built during static initialisation from the declaration above, which therefore has to stay
// earlier in this source file.
static const fw::RegistrarClasse<TVornDPLoteCtbLctos> regDPLoteCtbLctos{
    kClasseDPLoteCtbLctos, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPLoteCtbLctos, kClasseDPLoteCtbLctos)};

} // namespace vorn
