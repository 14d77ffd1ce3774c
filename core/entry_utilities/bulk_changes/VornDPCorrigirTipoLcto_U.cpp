/*
 * Lists the entries chosen on the panel in a grid, lets their type be changed there and writes the
 * changed rows back by type. Carregar fills the grid after a run, a save and a cancel, so the list
 * shows what the database holds. Two hidden columns drive the save: TipoOriginal keeps the type as
 * read and Alterado marks the rows to write. The flag manutencao_ tells the grid events whether
 * the process or the user is changing rows, and must go back to false on every path out of
 * Carregar and AlterarTodos.
 */
#include "core/entry_utilities/bulk_changes/VornDPCorrigirTipoLcto_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPCorrigirTipoLcto = "TVornDPCorrigirTipoLcto";
// The types in the order the pick lists show them.
constexpr std::array<std::pair<const char*, const char*>, 3> kTiposCorrigirTipoLcto{
    {{"Lançamento Normal", "LN"}, {"Lançamento Societário", "LS"}, {"Lançamento Fiscal", "LF"}}};

// The panel items become the filters of the select in Carregar, by alias. The result's Alterado
// and TipoOriginal have no caption because they are working columns: the first also gives the row
// its style in the browser, the second is what a typed value is compared with.
const fw::DeclaracaoProcesso kDeclDPCorrigirTipoLcto{
    .caption = "Corrigir Tipo dos Lançamentos Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            {.alias = "pValorMin",
             .caption = "Valor Mínimo",
             .tipo = fw::TipoItemParam::Valor,
             .dicionario = "DICVALOR"},
            {.alias = "pValorMax",
             .caption = "Valor Máximo",
             .tipo = fw::TipoItemParam::Valor,
             .dicionario = "DICVALOR"},
            {.alias = "pChaveInicial", .caption = "Sequência Inicial", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pChaveFinal", .caption = "Sequência Final", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbInicial",
             .caption = "Transação Inicial",
             .hint = "Informe a transação inicial",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbFinal",
             .caption = "Transação Final",
             .hint = "Informe a transação final",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pNumDocumento",
             .caption = "Número Documento",
             .tipo = fw::TipoItemParam::Texto,
             .consulta = {.classe = "TVornDCLctoCtb", .camposChave = "NUMERODCTO"}},
            {.alias = "pTipoLancamento",
             .caption = "Tipo Lançamento",
             .hint = "Informe o tipo do lançamento para o controle dos saldos",
             .tipo = fw::TipoItemParam::CheckList,
             .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"},
            {.alias = "pCodigoHistCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
            {.alias = "pComplementoHist",
             .caption = "Complemento Histórico",
             .tipo = fw::TipoItemParam::Texto},
            {.alias = "pCodigoOrigLctoCtb",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pCodigoLoteCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOLOTECTB"},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "Alterado", .tipo = fw::TipoCampo::Integer},
               {.nome = "ChaveLctoCTB", .tipo = fw::TipoCampo::Largeint, .caption = "Chave"},
               {.nome = "Data", .tipo = fw::TipoCampo::Date, .caption = "Data Lançamento"},
               {.nome = "ContaCredito", .tipo = fw::TipoCampo::Largeint, .caption = "Crédito"},
               {.nome = "ContaDebito", .tipo = fw::TipoCampo::Largeint, .caption = "Débito"},
               {.nome = "Origem", .tipo = fw::TipoCampo::String, .tamanho = 2},
               {.nome = "Valor",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 2,
                .formato = "#,##0.00"},
               {.nome = "TipoLancamento", .tipo = fw::TipoCampo::String, .tamanho = 2, .caption = "Tipo"},
               {.nome = "TipoOriginal", .tipo = fw::TipoCampo::String, .tamanho = 2}},
          .totaisGrade = false,
          // A changed row is marked in the browser as the desktop grid paints it.
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "Alterado"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Corrigir Tipo dos Lançamentos Contábeis",
               .ordem = 90}},
};

// Accepts exactly the codes of kTiposCorrigirTipoLcto, so "ln" or an empty text is refused. It
// serves both the typed value and the value read from the database; `campo` is the field the error
// points to.
void ExigirTipoValidoCorrigirTipoLcto(const std::string& campo, const std::string& tipo) {
    for (const auto& [caption, codigo] : kTiposCorrigirTipoLcto)
        if (tipo == codigo) return;
    throw fw::EnField(campo, "Informe um tipo válido: LN, LS ou LF.");
}

// Only the type is typed; the key, date, accounts, origin and value are the entry's.
void PrepararGradeCorrigirTipoLcto(fw::TnClientDataSet& grade) {
    // Hidden but still written: the events and the save read both columns.
    grade.FieldByName("Alterado").SetVisible(false);
    grade.FieldByName("TipoOriginal").SetVisible(false);
    for (const char* nome : {"ChaveLctoCTB", "Data", "ContaCredito", "ContaDebito", "Origem", "Valor"})
        grade.FieldByName(nome).SetReadOnly(true);
    // Runs on the typed value, so a wrong code is refused at the field and never reaches the
    // grouping by type in the save, where a code outside the table would match no group.
    grade.FieldByName("TipoLancamento").SetOnValidate([](fw::TnField& campo) {
        ExigirTipoValidoCorrigirTipoLcto(campo.Nome(), campo.AsString());
    });
}

} // namespace

// Prepares the grid, its tab and its commands, then hooks the three events that keep the change
// marks. The events capture `this` and read manutencao_ at the moment they fire, so one set of
// handlers serves both the user's edits and the process's own.
TVornDPCorrigirTipoLcto::TVornDPCorrigirTipoLcto(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPCorrigirTipoLcto) {
    PrepararGradeCorrigirTipoLcto(Grade());
    CriarTab("tabLancamentos", "Lançamentos");
    SetActionGravar(true);
    SetActionCancelar(true);
    AddAction("actAlterarTodos", "Alterar Todos", [this](fw::TnAction&) {
        AlterarTodos();
    }).SetHint("Alterar Todos os Lançamentos de uma só vez");
    // Offered beside the grid's save in the browser.
    PublicarAcaoResultado("actAlterarTodos");
    // Rows come from Carregar alone. A row added by the user would have no stored entry behind its
    // key, so the insert is aborted.
    Grade().SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        // Only the listed entries may be edited.
        if (!manutencao_) throw fw::EAbort();
    });
    // A row typed back to its stored type, or put back after a refused call, is not a hand edit.
    Grade().SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        // Under manutencao_ the mark is written by the process itself and must not be recomputed
        // here. Otherwise a row read as LN and typed as LF gets 1, and typed back to LN it gets 0,
        // so the save passes over it.
        if (manutencao_) return;
        const bool mudou =
            ds.FieldByName("TipoLancamento").AsString() != ds.FieldByName("TipoOriginal").AsString();
        ds.FieldByName("Alterado").SetValue(fw::Variant(mudou ? 1 : 0));
    });
    // Any post by the user raises the flag, even one that puts the stored type back. A save then
    // finds no marked row, writes nothing and just reloads the list.
    Grade().SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!manutencao_) SetTemAlteracao(true);
    });
}

int TVornDPCorrigirTipoLcto::Empresa() {
    return static_cast<int>(NumeroPainelLimpeza(Param("pCodigoEmpresa").GetAsString()));
}

// Equal dates pass, which gives a period of one day. For a company that opted for IFRS the final
// date may reach the option date but not go past it: with the option on 01/01/2010, a period
// ending that day is accepted and one ending on 02/01/2010 is refused. The control must receive
// the company first, because its two answers are about that company.
void TVornDPCorrigirTipoLcto::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const auto inicio = Param("pDataInicial").TentarData().value_or(fw::Data{});
    const auto fim = Param("pDataFinal").TentarData().value_or(fw::Data{});
    if (inicio > fim) throw fw::ENError("A data inicial deve ser menor que a data final!");
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    ifrs.SetCodigoEmpresa(Empresa());
    if (ifrs.GetEhOptanteIFRS() && fim > ifrs.GetDATAOPCAO())
        throw fw::ENError("A data final deve ser menor que a data da opção pelo IFRS!");
}

void TVornDPCorrigirTipoLcto::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

// Builds the select from the panel, runs it and replaces the grid's rows. The panel is read again
// on each call, so the reload after a save or cancel follows the values it holds then. The values
// must be pushed in the order their names appear in the text, starting with the company and the
// two dates.
void TVornDPCorrigirTipoLcto::Carregar() {
    auto& sessao = GetSessao();
    const int empresa = Empresa();
    sessao.ExigirEmpresa(empresa);
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    fw::Valores valores{fw::Variant(empresa),
                        fw::Variant(Param("pDataInicial").TentarData().value_or(fw::Data{})),
                        fw::Variant(Param("pDataFinal").TentarData().value_or(fw::Data{}))};
    std::string sql =
        "select L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBCRED, L.CONTACTBDEB, L.CODIGOORIGLCTOCTB, "
        "L.VALORLCTOCTB, L.TIPOLANCAMENTO from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa and "
        "L.DATALCTOCTB between :pDataInicial and :pDataFinal";
    sql += fw::FilterInterval("L.CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    // The value, key and transaction bounds, each side only when given.
    const auto limite = [&](const char* coluna, const char* alias, const char* op, fw::Variant valor) {
        // Text and value are added together, which keeps the two lists in step. With "100" in
        // pValorMin the text gains " and L.VALORLCTOCTB >= :pValorMin" and 100 becomes the fourth
        // value.
        sql += std::string(" and ") + coluna + op + ":" + alias;
        valores.push_back(std::move(valor));
    };
    // Here 0 is a real bound, unlike in the number bounds below, so emptiness is tested on the
    // text and not on the value. A text that does not parse as a decimal adds no condition.
    for (const auto& [alias, op] : {std::pair{"pValorMin", " >= "}, std::pair{"pValorMax", " <= "}})
        if (const auto valor = fw::Decimal::TryParse(texto(alias)); valor && !texto(alias).empty())
            limite("L.VALORLCTOCTB", alias, op, fw::Variant(*valor));
    // For the keys and transactions 0 stands for "not given", so each side can be left open alone:
    // a first key of 500 with no last key selects from 500 upwards.
    for (const auto& [coluna, ini, fim] : {std::tuple{"L.CHAVELCTOCTB", "pChaveInicial", "pChaveFinal"},
                                           std::tuple{"L.TRANSCTB", "pTransCtbInicial", "pTransCtbFinal"}}) {
        if (const auto n = NumeroPainelLimpeza(texto(ini)); n != 0)
            limite(coluna, ini, " >= ", fw::Variant(static_cast<long long>(n)));
        if (const auto n = NumeroPainelLimpeza(texto(fim)); n != 0)
            limite(coluna, fim, " <= ", fw::Variant(static_cast<long long>(n)));
    }
    if (!texto("pNumDocumento").empty())
        limite("L.NUMERODCTO", "pNumDocumento", " = ", fw::Variant(texto("pNumDocumento")));
    sql += fw::FilterInterval("L.TIPOLANCAMENTO", texto("pTipoLancamento"), fw::TipoFiltro::Texto, true);
    sql += fw::FilterInterval("L.CODIGOHISTCTB", texto("pCodigoHistCtb"), fw::TipoFiltro::Numerico, true);
    // Trimming only decides whether there is a filter. The comparison uses the text as typed,
    // blanks included, and asks for the whole complement, not a part of it.
    if (!texto("pComplementoHist").empty())
        limite("L.COMPLHIST", "pComplementoHist", " = ",
               fw::Variant(Param("pComplementoHist").GetAsString()));
    sql +=
        fw::FilterInterval("L.CODIGOORIGLCTOCTB", texto("pCodigoOrigLctoCtb"), fw::TipoFiltro::Texto, true);
    sql += fw::FilterInterval("L.CODIGOLOTECTB", texto("pCodigoLoteCtb"), fw::TipoFiltro::Numerico, true);
    sql += fw::FilterInterval("L.CODIGOUSUARIO", texto("pCodigoUsuario"), fw::TipoFiltro::Numerico, true);
    // An entry is listed when either its credit or its debit account is chosen. The parentheses
    // are required: "and" binds tighter than "or", so without them the debit side would match
    // entries of other companies and periods.
    if (const auto contas = texto("pContaCtb"); !contas.empty())
        sql += " and (" + fw::FilterInterval("L.CONTACTBCRED", contas) + " or " +
               fw::FilterInterval("L.CONTACTBDEB", contas) + ")";
    // The query runs before the grid is touched, so if it fails the rows listed so far stay in
    // place.
    const auto rs = fw::ExecutarSQL(sessao.GetConexao(), sql + " order by L.CHAVELCTOCTB", valores);

    auto& grade = Grade();
    // Positions are looked up by name once, and the rows are then filled by index. The names in
    // kColunas must keep the order of the select list: column 4 is CODIGOORIGLCTOCTB and goes to
    // "Origem", column 6 is TIPOLANCAMENTO. A column added to the select has to be added at the
    // same place here.
    const auto posicoes = fw::PosicoesDados(grade);
    constexpr std::array<const char*, 7> kColunas{"ChaveLctoCTB", "Data",  "ContaCredito",  "ContaDebito",
                                                  "Origem",       "Valor", "TipoLancamento"};
    std::array<std::size_t, kColunas.size()> destino{};
    for (std::size_t i = 0; i < kColunas.size(); ++i)
        destino[i] = posicoes.at(kColunas[i]);
    const auto alterado = posicoes.at("Alterado");
    const auto original = posicoes.at("TipoOriginal");
    const auto& linhas = rs->Linhas();
    // Set before the grid is emptied and cleared on both exits. If it stayed on after an error,
    // later edits would not be marked as changed and new rows would be let in.
    manutencao_ = true;
    grade.DisableControls();
    try {
        grade.EmptyDataSet();
        // One bulk append instead of a post per row; the stored type still has to be one the grid takes.
        grade.AcrescentarLinhas(linhas.size(), [&](std::size_t n, std::vector<fw::Variant>& linhaGrade) {
            const auto& linha = linhas[n];
            ExigirTipoValidoCorrigirTipoLcto("TipoLancamento", linha[6].AsString());
            linhaGrade[alterado] = fw::Variant(0);
            for (std::size_t i = 0; i < kColunas.size(); ++i)
                linhaGrade[destino[i]] = linha[i];
            linhaGrade[original] = linha[6];
        });
        grade.First();
    } catch (...) {
        grade.EnableControls();
        manutencao_ = false;
        throw;
    }
    grade.EnableControls();
    manutencao_ = false;
    // The rows now equal the database, so nothing is pending.
    SetTemAlteracao(false);
}

// Changes the grid only; the database is written by the save. The options are offered in the order
// of kTiposCorrigirTipoLcto, so the chosen position is also the index of the code in that table:
// position 1 gives LS.
void TVornDPCorrigirTipoLcto::AlterarTodos() {
    std::vector<std::string> opcoes;
    for (const auto& [caption, codigo] : kTiposCorrigirTipoLcto)
        opcoes.emplace_back(caption);
    int escolhido = -1;
    if (!fw::nInputQueryListBox("Informe o novo tipo para os lançamentos", "Tipo do Lançamento", opcoes,
                                escolhido, "CorrigirTipoLctoAlterarTodos") ||
        escolhido < 0 || escolhido >= static_cast<int>(opcoes.size()))
        return;
    const std::string tipo = kTiposCorrigirTipoLcto[static_cast<std::size_t>(escolhido)].second;
    auto& grade = Grade();
    // A row still being edited is posted before manutencao_ goes on, so that BeforePost sees it as
    // the user's edit and marks it. The loop below then leaves it alone.
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    manutencao_ = true;
    grade.DisableControls();
    try {
        auto& alterado = grade.FieldByName("Alterado");
        auto& tipoLinha = grade.FieldByName("TipoLancamento");
        // Choosing LS over an unmarked LN row, an unmarked LS row and a row typed as LF changes
        // the first alone. The second already has the type and stays unmarked, which keeps it out
        // of the save; the third is marked. The mark is set here by hand because BeforePost does
        // nothing under manutencao_.
        for (grade.First(); !grade.Eof(); grade.Next()) {
            // A row changed by hand keeps the user's choice.
            if (alterado.AsInteger() != 0 || tipoLinha.AsString() == tipo) continue;
            grade.Edit();
            tipoLinha.SetValue(fw::Variant(tipo));
            alterado.SetValue(fw::Variant(1));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        grade.EnableControls();
        manutencao_ = false;
        throw;
    }
    grade.EnableControls();
    manutencao_ = false;
    // AfterPost was silent during the loop, so the pending change is declared here, once. It is
    // raised even when no row needed the new type; the save then has no keys to write.
    SetTemAlteracao(true);
}

// The changed rows of each type go into a key set and take their type by one change of the entry writer; an
// entry it refuses cancels the save with nothing written.
void TVornDPCorrigirTipoLcto::actGravarExecute() {
    // The row being edited must be posted before pTeveAlteracao is asked, since it is the post
    // that marks the row and raises the flag. In the other order a single edit not yet posted
    // would be lost.
    auto& grade = Grade();
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    if (!pTeveAlteracao()) return;
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const int empresa = Empresa();
    sessao.ExigirEmpresa(empresa);
    Progresso().Texto("Gravando alterações...");
    // The changed rows' keys by type, in one walk of the grid.
    std::array<std::vector<TChaveLctoCtb>, kTiposCorrigirTipoLcto.size()> chaves;
    auto& alterado = grade.FieldByName("Alterado");
    auto& tipoLinha = grade.FieldByName("TipoLancamento");
    auto& chave = grade.FieldByName("ChaveLctoCTB");
    for (grade.First(); !grade.Eof(); grade.Next()) {
        // Each marked row goes into the list at its type's index: keys 7 and 9 typed LF and key 8
        // typed LS give chaves[2] = {7, 9} and chaves[1] = {8}, so two changes are made and LN is
        // skipped.
        if (alterado.AsInteger() != 1) continue;
        const auto tipo = tipoLinha.AsString();
        for (std::size_t i = 0; i < kTiposCorrigirTipoLcto.size(); ++i)
            if (tipo == kTiposCorrigirTipoLcto[i].second) chaves[i].push_back({empresa, chave.AsInt64()});
    }
    {
        // The block closes the transaction before the base's save step and the reload. All types
        // share it: if the LS group is refused after the LN group was applied, the exception skips
        // Confirmar and neither group is kept.
        fw::Transacao transacao(con);
        for (std::size_t i = 0; i < kTiposCorrigirTipoLcto.size(); ++i) {
            if (chaves[i].empty()) continue;
            TConjuntoChavesLctoCtb conjunto{con};
            conjunto.Acrescentar(chaves[i]);
            TnEscritorLctoCtb(sessao).Alterar(
                OperacaoLctoCtb::TipoLancamento,
                {.empresa = empresa,
                 .condicao = conjunto.Contem("LCTOCTB"),
                 .valores = {{"pTipo", fw::Variant(std::string(kTiposCorrigirTipoLcto[i].second))}}},
                {{"TIPOLANCAMENTO", ":pTipo"}});
        }
        transacao.Confirmar();
    }
    // Reached only after the commit. When the writer refuses an entry, the reload does not happen,
    // so the grid keeps the user's changes and their marks for another try.
    TnDMPowerParamTab::actGravarExecute();
    Carregar();
}

// Drops the edits by reading the entries again, which also clears the marks and the pending flag.
void TVornDPCorrigirTipoLcto::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    Carregar();
}

static const fw::RegistrarClasse<TVornDPCorrigirTipoLcto> regDPCorrigirTipoLcto{
    kClasseDPCorrigirTipoLcto, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPCorrigirTipoLcto, kClasseDPCorrigirTipoLcto)};

} // namespace vorn
