/*
 * Maintains the items of a notes index, each pointing to one general note or one period note, and
 * keeps the accounts related to an item in step with it. The declaration describes the fields,
 * lookups, detail and menus, and ValidarDado enforces the choice between the two kinds of note
 * against the database. The account rows carry the item's full key, so the operations that change
 * or remove that key, MoverItem and SincroDeletar, also update RELACNOTAEXPLINDICEPLESPEC with
 * their own SQL. Each does so in the transaction that changes the items, so that neither table is
 * saved without the other.
 */
#include "core/statements/notes/VornDMNotaExplicaIndiceDet_U.h"

#include "framework/accounting/ControleNotaExplicativa.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/MoverRegistro.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// An item fills either the first of these fields or the other two together: a general note is
// found by its code, a period note by its date and number.
constexpr const char* kGeralNotaExplicaIndiceDet = "CODIGONOTAEXPLGERAL";
constexpr const char* kDataNotaExplicaIndiceDet = "DATANOTAEXPLICA";
constexpr const char* kPeriodoNotaExplicaIndiceDet = "CODIGONOTAEXPLPERIODO";

// The columns must accept null because each item leaves one kind of note empty. The length is
// given only for the text column.
fw::ColunaCampo ColunaNotaExplicaIndiceDet(fw::TipoColuna tipo, int tamanho = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

// Lookup fields pair by position: in the period note, CODIGONOTAEXPLPERIODO is matched with
// SEQNOTAEXPLICA and needs DATANOTAEXPLICA beside it, so the order of both lists must stay
// aligned. The detail is linked by the whole key of the item. The minimum of 1 on SEQINDICE is
// also what lets MoverItem use -1 as a temporary number.
const fw::DeclaracaoTela kDeclNotaExplicaIndiceDet{
    .tabela = "NOTAEXPLICAINDICEDET",
    .caption = "Índice Notas Explicativas Detalhe",
    .chave = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "SEQUENCIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Índice", .tipo = TipoCampo::Integer, .required = true, .visible = false}},
               {.nome = "SEQINDICE",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = TnFieldDefinicao{.caption = "Item",
                                              .tipo = TipoCampo::Integer,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .autoIncrementar = true}},
               {.nome = kGeralNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Smallint),
                .definicao = TnFieldDefinicao{.caption = "Nota Explicativa Geral",
                                              .tipo = TipoCampo::Smallint,
                                              .classeConsulta = "VornDCNotaExplica",
                                              .classeCadastro = "VornDMNotaExplica",
                                              .camposChave = "CODIGOEMPRESA;CODIGONOTAEXPLICA",
                                              .camposLigacao = "CODIGOEMPRESA;CODIGONOTAEXPLGERAL",
                                              .campoResultado = "DESCRNOTAEXPLICA"}},
               {.nome = kDataNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Date),
                .definicao = TnFieldDefinicao{.caption = "Período da Nota",
                                              .tipo = TipoCampo::Date,
                                              .displayFormat = "mm/yyyy"}},
               {.nome = kPeriodoNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Integer),
                .definicao =
                    TnFieldDefinicao{.caption = "Nota Explicativa do Período",
                                     .tipo = TipoCampo::Integer,
                                     .classeConsulta = "VornDCNotaExplicaPeriodo",
                                     .classeCadastro = "VornDMNotaExplicaPeriodo",
                                     .camposChave = "CODIGOEMPRESA;DATANOTAEXPLICA;SEQNOTAEXPLICA",
                                     .camposLigacao = "CODIGOEMPRESA;DATANOTAEXPLICA;CODIGONOTAEXPLPERIODO",
                                     .campoResultado = "DESCRNOTAEXPLICA"}},
               {.nome = "ATIVO",
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Texto, 1),
                .definicao = fw::DefinicaoSimNao("Ativo", "1")}},
    .detalhes = {{.classe = "TVornDMRelacNotaExplicaIndiceContaCtb",
                  .camposLigacao = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao =
        "Excluir o item exclui também as contas contábeis relacionadas a ele. Confirma?",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Índice Notas Explicativas Detalhe",
               .ordem = 16,
               .acaoPai = "actTVornDMNotaExplicaIndice"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCNotaExplicaIndiceDet",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Índice Notas Explicativas Detalhe",
                                            .ordem = 16,
                                            .controlaDireito = false}}},
};

// Only null counts as empty. A code of 0 counts as filled and goes on to the check that the note
// exists.
bool PreenchidoNotaExplicaIndiceDet(const fw::TnClientDataSet& ds, const char* campo) {
    return !ds.FieldByName(campo).IsNull();
}

} // namespace

TVornDMNotaExplicaIndiceDet::TVornDMNotaExplicaIndiceDet(fw::Sessao& sessao,
                                                         const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {}

void TVornDMNotaExplicaIndiceDet::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // SEQUENCIA is declared hidden, and web mode is the one case in which this screen shows it.
    if (GetSessao().Modo() == fw::ModoExecucao::Web) CDS().FieldByName("SEQUENCIA").SetVisible(true);
    // Both actions go through MoverItem and not straight to the framework's move, which is called
    // there without any knowledge of the related accounts.
    auto& acima =
        Acoes().AddAction("actMoverAcima", "Mover Acima", [this](fw::TnAction&) { MoverItem("acima"); });
    acima.SetHint("Reordenar sequência, mover nota explicativa para cima");
    acima.SetAtalho("Ctrl+Up");
    auto& abaixo =
        Acoes().AddAction("actMoverAbaixo", "Mover Abaixo", [this](fw::TnAction&) { MoverItem("abaixo"); });
    abaixo.SetHint("Reordenar sequência, mover nota explicativa para baixo");
    abaixo.SetAtalho("Ctrl+Down");
}

// An item names one note of the company, a general one or one of a period, as saved; a new item names a note
// its index does not hold yet.
void TVornDMNotaExplicaIndiceDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& ds = CDS();
    const bool geral = PreenchidoNotaExplicaIndiceDet(ds, kGeralNotaExplicaIndiceDet);
    // Either half is enough to count as a period note. A date alone next to a general code is
    // therefore refused as a mix of both kinds, while a date alone without one passes here and is
    // stopped further down for its missing number.
    const bool periodo = PreenchidoNotaExplicaIndiceDet(ds, kDataNotaExplicaIndiceDet) ||
                         PreenchidoNotaExplicaIndiceDet(ds, kPeriodoNotaExplicaIndiceDet);
    if (!geral && !periodo)
        throw fw::EnField(kGeralNotaExplicaIndiceDet,
                          "Informe ao menos uma Nota Explicativa para o Índice que está sendo cadastrado!");
    if (geral && periodo)
        throw fw::EnField(
            kGeralNotaExplicaIndiceDet,
            "Não é possível informar uma Nota Explicativa Geral e uma Periódica para o mesmo índice!");
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto indice = ds.FieldByName("SEQUENCIA").Value();
    // The duplicate queries do not exclude the current item, so on an edit they would find the
    // saved row itself and refuse an unchanged note. That is why they run on insertion alone.
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    auto& sql = GetSessao().SQL();
    if (geral) {
        const auto nota = ds.FieldByName(kGeralNotaExplicaIndiceDet).Value();
        // The company is part of the condition, so the same code registered under another company
        // does not satisfy it.
        if (!sql.PegarTemRegistro("NOTAEXPLICA", "CODIGONOTAEXPLICA",
                                  "CODIGOEMPRESA = :pEmpresa AND CODIGONOTAEXPLICA = :pNota",
                                  {empresa, nota}))
            throw fw::EnField(kGeralNotaExplicaIndiceDet, "Nota explicativa geral não cadastrada.");
        if (inserindo && sql.PegarTemRegistro("NOTAEXPLICAINDICEDET", "CODIGOEMPRESA",
                                              "CODIGOEMPRESA = :pEmpresa AND SEQUENCIA = :pIndice AND "
                                              "CODIGONOTAEXPLGERAL = :pNota",
                                              {empresa, indice, nota}))
            throw fw::EnField(kGeralNotaExplicaIndiceDet,
                              "A Nota Explicativa Geral informada já está cadastrada para este período!");
        // The general case ends here; the rest deals with period notes only.
        return;
    }
    // The error goes to the first empty field, the date before the number. After this loop both
    // are filled, which the queries below depend on.
    for (const char* campo : {kDataNotaExplicaIndiceDet, kPeriodoNotaExplicaIndiceDet})
        if (!PreenchidoNotaExplicaIndiceDet(ds, campo))
            throw fw::EnField(campo, "Informe o período e a nota explicativa do período.");
    const auto data = ds.FieldByName(kDataNotaExplicaIndiceDet).Value();
    const auto nota = ds.FieldByName(kPeriodoNotaExplicaIndiceDet).Value();
    // The number alone does not identify a period note: number 2 of one month and number 2 of
    // another are told apart by the date, so all three values are compared.
    if (!sql.PegarTemRegistro(
            "NOTAEXPLICAPERIODO", "SEQNOTAEXPLICA",
            "CODIGOEMPRESA = :pEmpresa AND DATANOTAEXPLICA = :pData AND SEQNOTAEXPLICA = :pNota",
            {empresa, data, nota}))
        throw fw::EnField(kPeriodoNotaExplicaIndiceDet, "Nota explicativa do período não cadastrada.");
    if (inserindo &&
        sql.PegarTemRegistro("NOTAEXPLICAINDICEDET", "CODIGOEMPRESA",
                             "CODIGOEMPRESA = :pEmpresa AND SEQUENCIA = :pIndice AND DATANOTAEXPLICA "
                             "= :pData AND CODIGONOTAEXPLPERIODO = :pNota",
                             {empresa, indice, data, nota}))
        throw fw::EnField(kGeralNotaExplicaIndiceDet,
                          "A Nota Explicativa Periódica informada já está cadastrada para este período!");
}

// The item's accounts follow it: their SEQINDICE is swapped in the same transaction as the items'.
bool TVornDMNotaExplicaIndiceDet::MoverItem(std::string_view direcao) {
    auto& ds = CDS();
    // With no current row, or with one being edited, there is no settled key whose accounts could
    // be moved. The framework's move is left to answer or raise its own error.
    if (!ds.Active() || ds.IsEmpty() || ds.EmEdicao()) return fw::MoverRegistro(direcao, *this);
    // The key is read before the move, because SEQINDICE of the current row is what the move
    // changes.
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto indice = ds.FieldByName("SEQUENCIA").Value();
    const auto atual = ds.FieldByName("SEQINDICE").Value();
    auto& con = GetSessao().GetConexao();
    // Opened before the framework's move so that the new order of the items and the new numbers of
    // the accounts are confirmed together. An exception in between leaves without Confirmar and
    // undoes both.
    fw::Transacao transacao(con);
    if (!fw::MoverRegistro(direcao, *this)) return false;
    // After the move the current row shows its new number, which is the one its neighbour held
    // before; the accounts of the two are exchanged using this pair.
    const auto outro = ds.FieldByName("SEQINDICE").Value();
    const auto trocar = [&](const Variant& de, const Variant& para) {
        // The values are listed without names, so they follow the order in which the parameters
        // appear in the text: the new number first, the old one last.
        con.ExecuteDirect("UPDATE RELACNOTAEXPLINDICEPLESPEC SET SEQINDICE = :pPara WHERE CODIGOEMPRESA = "
                          ":pEmpresa AND SEQUENCIA = :pIndice AND SEQINDICE = :pDe",
                          {para, empresa, indice, de});
    };
    // Items are numbered from 1, so no account of a real item sits under -1.
    const Variant livre(-1);
    // The swap needs a third number. Moving item 3 up to 2 takes its accounts from 3 to -1, those
    // of item 2 from 2 to 3, and then the first ones from -1 to 2. Going straight from 3 to 2
    // would mix both sets, and the next update could not tell them apart.
    trocar(atual, livre);
    trocar(outro, atual);
    trocar(livre, outro);
    transacao.Confirmar();
    return true;
}

std::string TVornDMNotaExplicaIndiceDet::EstiloLinha(fw::TnClientDataSet& ds) {
    // Items that name a period note get no style.
    if (!PreenchidoNotaExplicaIndiceDet(ds, kGeralNotaExplicaIndiceDet)) return {};
    auto& notas = fw::ControleNotaExplicativa();
    // The lookup below receives only the note's code, so the company has to be set first, and it
    // is set again for each row asked about.
    notas.SetCodigoEmpresa(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    const auto nota = notas.PegarNotaExplicativa(ds.FieldByName(kGeralNotaExplicaIndiceDet).AsInt64());
    // A note that is not found gives the plain style, the same as an active one; the test of nota
    // must stay ahead of the call to Ativa.
    return nota && !nota->Ativa() ? std::string(fw::nDMcxStyles::Alerta) : std::string();
}

// In the saving transaction, after the item's own DELETE.
void TVornDMNotaExplicaIndiceDet::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    std::vector<Variant> chave;
    // The key comes from the change being applied, since the deleted row can no longer be read as
    // the current one. The fields are collected in the order the DELETE below uses them.
    for (const char* campo : {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE"})
        chave.push_back(provider.PegarValorDelta(alteracao, campo, true));
    // All three parts of the key are needed: without SEQINDICE the accounts of every other item in
    // the same index would go too.
    GetSessao().GetConexao().ExecuteDirect(
        "DELETE FROM RELACNOTAEXPLINDICEPLESPEC WHERE CODIGOEMPRESA = :pEmpresa "
        "AND SEQUENCIA = :pIndice AND SEQINDICE = :pItem",
        chave);
}

// Constructing this static object registers the screen under its class name with the declaration
// above, so nothing in this file calls the constructor directly.
static const fw::RegistrarCadastro<TVornDMNotaExplicaIndiceDet> regDMNotaExplicaIndiceDet{
    "TVornDMNotaExplicaIndiceDet", kDeclNotaExplicaIndiceDet};

} // namespace vorn
