/*
 * Maintains the numbered note indexes of a company, with their items as a detail linked on the
 * same two key columns. The declaration drives the data set, and both the constructor and the
 * registration at the end are given it. On top of the inherited behaviour, an action fills an
 * index that has no items from another index, and deleting an index also clears the tables that
 * hang from it. The copy has to find the index row saved, because the duplicator gets just the two
 * key values and a connection.
 */
#include "core/statements/notes/VornDMNotaExplicaIndice_U.h"

#include "core/statements/notes/VornDuplicadorNotaExplicaIndiceDet_U.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// The detail's camposLigacao repeats chave, so SEQUENCIA in the item table is the number of the
// index, while the item's own number is SEQINDICE. DESCRINDICE is required on screen although its
// column accepts null.
const fw::DeclaracaoTela kDeclNotaExplicaIndice{
    .tabela = "NOTAEXPLICAINDICE",
    .caption = "Índices de Notas Explicativas",
    .chave = "CODIGOEMPRESA;SEQUENCIA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "SEQUENCIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = TnFieldDefinicao{.caption = "Índice",
                                              .tipo = TipoCampo::Integer,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .autoIncrementar = true}},
               {.nome = "DESCRINDICE",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false},
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 50, .required = true}}},
    .detalhes = {{.classe = "TVornDMNotaExplicaIndiceDet", .camposLigacao = "CODIGOEMPRESA;SEQUENCIA"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao =
        "Excluir o índice exclui também os seus itens e as contas contábeis relacionadas a eles. Confirma?",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Índices de Notas Explicativas",
               .ordem = 30}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCNotaExplicaIndice",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Índices de Notas Explicativas",
                                            .ordem = 16,
                                            .controlaDireito = false}}},
};

} // namespace

TVornDMNotaExplicaIndice::TVornDMNotaExplicaIndice(fw::Sessao& sessao)
    : TnDMClientDataSet(sessao, kDeclNotaExplicaIndice) {}

void TVornDMNotaExplicaIndice::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The handler captures this, so the action must not outlive the module.
    auto& copiar = Acoes().AddAction("actCopiarDetalhes", "Copiar Detalhes",
                                     [this](fw::TnAction&) { CopiarNotasDeOutroIndice(); });
    copiar.SetHint("Copiar notas explicativas de outro Índice");
    copiar.SetAtalho("Ctrl+P");
}

void TVornDMNotaExplicaIndice::CopiarNotasDeOutroIndice() {
    auto& ds = CDS();
    // An empty data set is let through when it is not in Browse: that is a first index still being
    // typed, which gets saved below.
    if (!ds.Active() || (ds.IsEmpty() && ds.State() == fw::EstadoDataSet::Browse)) return;
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto indice = ds.FieldByName("SEQUENCIA").Value();
    auto& con = GetSessao().GetConexao();
    // Checked before saving, so a refusal leaves the pending edit as it was. A null number means
    // an index not numbered yet, which can have no items to look for.
    if (!indice.IsNull() && GetSessao().SQL().PegarTemRegistro(
                                "NOTAEXPLICAINDICEDET", "SEQINDICE",
                                "CODIGOEMPRESA = :pEmpresa AND SEQUENCIA = :pIndice", {empresa, indice}))
        throw fw::ENError("O índice já possui notas explicativas cadastradas, para copiar de outro índice "
                          "primeiro exclua as notas atuais");
    if (ds.State() != fw::EstadoDataSet::Browse) Salvar();
    // The key is read again from the data set, not taken from empresa and indice: those were read
    // before Salvar, when a new index could still have a null number.
    TDuplicadorNotaExplicaIndiceDet(con).DuplicarNotasParaIndice(ds.FieldByName("CODIGOEMPRESA").AsInt64(),
                                                                 ds.FieldByName("SEQUENCIA").AsInt64());
    fw::AtualizarDM("TVornDMNotaExplicaIndiceDet");
    fw::AtualizarDM("TVornDMRelacNotaExplicaIndiceContaCtb");
}

// In the saving transaction, after the index's own DELETE: its items and their accounts.
void TVornDMNotaExplicaIndice::SincroDeletar(const fw::Alteracao& alteracao) {
    // The inherited step runs first; the tables below depend on the same change record.
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // Taken from the change being applied, since the data set's current row need not be the
    // deleted one.
    const std::vector<Variant> chave{provider.PegarValorDelta(alteracao, "CODIGOEMPRESA", true),
                                     provider.PegarValorDelta(alteracao, "SEQUENCIA", true)};
    auto& con = GetSessao().GetConexao();
    // Account relations go before the items they belong to, so no step leaves a relation to an
    // item already gone. For company 5 and index 3, the rows of (5, 3) leave both tables whatever
    // their SEQINDICE. The table names come from this fixed list; the key values are bound.
    for (const char* tabela : {"RELACNOTAEXPLINDICEPLESPEC", "NOTAEXPLICAINDICEDET"})
        con.ExecuteDirect(
            fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND SEQUENCIA = :pIndice", tabela),
            chave);
}

static const fw::RegistrarCadastro<TVornDMNotaExplicaIndice> regDMNotaExplicaIndice{
    "TVornDMNotaExplicaIndice", kDeclNotaExplicaIndice};

} // namespace vorn
