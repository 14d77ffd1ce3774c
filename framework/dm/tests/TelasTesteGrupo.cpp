/*
 * Supplies two small related tables and three screens over them, so tests can open, edit, save and
 * look up real rows. TabelasTesteGrupo describes the schema; each screen class hands a constant
 * declaration to its base, which does the work. The group screen adds a proposed description, a
 * length check and a log of its after-update hooks. The registrations at the end make the screens
 * available by class name, which is how the group's declaration refers to its detail and its
 * lookup.
 */
#include "framework/dm/tests/TelasTesteGrupo.h"

#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw::teste {

// ATIVO defaults to 1, so an insert that leaves it out creates an active group. VALOR may be null,
// which is why the item screen's query also accepts IS NULL. The foreign key lists company and
// group in the same order as the primary key of TESTEGRUPO.
std::vector<TabelaDef> TabelasTesteGrupo() {
    return {
        {.nome = "TESTEGRUPO",
         .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                     {.nome = "CODIGOGRUPO", .tipo = TipoColuna::Smallint, .notNull = true},
                     {.nome = "DESCRICAO", .tipo = TipoColuna::Texto, .tamanho = 60, .notNull = true},
                     {.nome = "ATIVO", .tipo = TipoColuna::Smallint, .padrao = "1"}},
         .chavePrimaria = {"CODIGOEMPRESA", "CODIGOGRUPO"}},
        {.nome = "TESTEITEM",
         .colunas = {{.nome = "CHAVEITEM", .tipo = TipoColuna::Bigint, .notNull = true},
                     {.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                     {.nome = "CODIGOGRUPO", .tipo = TipoColuna::Smallint, .notNull = true},
                     {.nome = "DESCRICAO", .tipo = TipoColuna::Texto, .tamanho = 60, .notNull = true},
                     {.nome = "VALOR", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2}},
         .chavePrimaria = {"CHAVEITEM"},
         .chavesEstrangeiras = {{.nome = "FKTESTEITEMGRUPO",
                                 .colunas = {"CODIGOEMPRESA", "CODIGOGRUPO"},
                                 .tabelaRef = "TESTEGRUPO"}}},
    };
}

namespace {

// ---- The register of groups, with its items as detail ----

// DESCRMAIUSCULA comes from the query only: it is shown, never written.
const DeclaracaoTela kDeclGrupo{
    .tabela = "TESTEGRUPO",
    .sql =
        "SELECT G.CODIGOEMPRESA, G.CODIGOGRUPO, G.DESCRICAO, G.ATIVO, UPPER(G.DESCRICAO) AS DESCRMAIUSCULA "
        "FROM TESTEGRUPO G /*SELECAO*/ ORDER BY G.CODIGOGRUPO",
    .alias = "G",
    .chave = "CODIGOEMPRESA;CODIGOGRUPO",
    .campos = {{.nome = "CODIGOEMPRESA"},
               {.nome = "CODIGOGRUPO",
                .definicao = TnFieldDefinicao{.caption = "Grupo",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .autoIncrementar = true}},
               {.nome = "DESCRICAO",
                .definicao =
                    TnFieldDefinicao{.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 60},
                .required = true},
               {.nome = "ATIVO", .dicionario = "DICSIMNAOINT", .caption = "Ativo", .padrao = Variant(1)},
               {.nome = "DESCRMAIUSCULA",
                .definicao = TnFieldDefinicao{.tipo = TipoCampo::String, .tamanho = 60},
                .readOnly = true}},
    .indices = {{.nome = "PorDescricao", .campos = "DESCRICAO", .descendentes = "DESCRICAO"}},
    .detalhes = {{.classe = "TVornDMTesteItem", .camposLigacao = "CODIGOEMPRESA;CODIGOGRUPO"}},
    .classeConsulta = "TVornDCTesteGrupo",
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = "Confirma a exclusão do grupo?",
    .menus = {{.categoria = "Cadastros|Testes", .caption = "Grupos de teste", .ordem = 10}},
};

// The query has a condition of its own, which the selection joins.
const DeclaracaoTela kDeclItem{
    .tabela = "TESTEITEM",
    .sql = "SELECT I.CHAVEITEM, I.CODIGOEMPRESA, I.CODIGOGRUPO, I.DESCRICAO, I.VALOR FROM TESTEITEM I "
           "WHERE I.VALOR >= 0 OR I.VALOR IS NULL /*SELECAO*/",
    .alias = "I",
    .chave = "CHAVEITEM",
    .campos = {{.nome = "CHAVEITEM",
                .definicao = TnFieldDefinicao{.caption = "Chave", .tipo = TipoCampo::Largeint},
                .readOnly = true,
                .padrao = PadraoSequencia("SEQ_TESTEITEM")},
               {.nome = "CODIGOEMPRESA"},
               {.nome = "CODIGOGRUPO",
                .definicao = TnFieldDefinicao{.caption = "Grupo", .tipo = TipoCampo::Smallint}},
               {.nome = "DESCRICAO",
                .definicao =
                    TnFieldDefinicao{.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 60},
                .required = true},
               {.nome = "VALOR", .dicionario = "DICVALOR"}},
    .verificaSelecao = "CodigoEmpresa",
};

// The lookup: active groups only.
const DeclaracaoTela kDeclConsultaGrupo{
    .tabela = "TESTEGRUPO",
    .sql =
        "SELECT G.CODIGOEMPRESA, G.CODIGOGRUPO, G.DESCRICAO FROM TESTEGRUPO G WHERE G.ATIVO = 1 /*SELECAO*/",
    .alias = "G",
    .chave = "CODIGOEMPRESA;CODIGOGRUPO",
    .campos = {{.nome = "CODIGOEMPRESA"},
               {.nome = "CODIGOGRUPO",
                .definicao = TnFieldDefinicao{.caption = "Grupo", .tipo = TipoCampo::Smallint}},
               {.nome = "DESCRICAO",
                .definicao =
                    TnFieldDefinicao{.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 60}}},
    .verificaSelecao = "CodigoEmpresa",
};

} // namespace

// The property and method lambdas capture this, so they hold only while the screen exists.
// TextoPadrao is read when a row is started: setting it later leaves rows already begun as they
// are.
TVornDMTesteGrupo::TVornDMTesteGrupo(Sessao& s) : TnDMClientDataSet(s, kDeclGrupo) {
    RegistrarPropriedade(
        "TextoPadrao", [this] { return Variant(textoPadrao_); },
        [this](const Variant& v) { textoPadrao_ = v.AsString(); });
    // The items of the current group, as the detail shows them.
    RegistrarMetodo("ContarItens", [this](const nlohmann::json&) {
        // Index 0 is the one entry in kDeclGrupo.detalhes, the items screen; a detail declared
        // ahead of it would make this count other rows.
        return nlohmann::json(Detalhes().at(0)->CDS().RecordCount());
    });
}

// Runs after the base has configured the dataset. SetEvento returns the handler it replaces, so
// setting nullptr first takes the current OnNewRecord out, and the new lambda keeps it and calls
// it. Without that chaining, a handler already in place would stop running.
void TVornDMTesteGrupo::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto anterior = CDS().SetEvento(Evento::OnNewRecord, nullptr);
    CDS().SetEvento(Evento::OnNewRecord, [this, anterior](TnClientDataSet& ds) {
        if (anterior) anterior(ds);
        // Comes after the earlier handler, so a non-empty TextoPadrao wins over whatever that one
        // left in DESCRICAO; an empty text leaves the field alone.
        if (!textoPadrao_.empty()) ds.FieldByName("DESCRICAO").SetValue(textoPadrao_);
    });
}

// The base checks run first, so their errors come before this one. A null description is not
// measured here; the declaration marks the field as required. "ab" is refused and "abc" passes,
// and the error carries the field name.
void TVornDMTesteGrupo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const TnField& descricao = CDS().FieldByName("DESCRICAO");
    if (!descricao.IsNull() && descricao.AsString().size() < 3)
        throw EnField("DESCRICAO", "A descrição deve ter ao menos 3 caracteres");
}

// Both hooks end here, so the two kinds of entry share one format. The key is read from the change
// itself, not from the dataset's current row, which may be another one by then. For 'C', company 1
// and group 2 inside a transaction, the entry is "C:1;2*"; outside one, "C:1;2".
void TVornDMTesteGrupo::Sincronizar(char tipo, const Alteracao& alteracao) {
    const bool exclusao = tipo == 'D';
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", exclusao).AsString();
    const auto grupo = Provider().PegarValorDelta(alteracao, "CODIGOGRUPO", exclusao).AsString();
    sincronizados.push_back(
        fmt::format("{}:{};{}{}", tipo, empresa, grupo, GetSessao().GetConexao().InTransaction() ? "*" : ""));
}

// The base call goes first: if it throws, no entry is logged, so an entry means the base step
// finished.
void TVornDMTesteGrupo::SincroCopiarDados(const Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    Sincronizar('C', alteracao);
}

// Same order as SincroCopiarDados, with 'D' making the key be asked for as that of a deleted row.
void TVornDMTesteGrupo::SincroDeletar(const Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    Sincronizar('D', alteracao);
}

// No hooks of its own: kDeclItem gives the whole behaviour, including the read-only key proposed
// from SEQ_TESTEITEM.
TVornDMTesteItem::TVornDMTesteItem(Sessao& s) : TnDMClientDataSet(s, kDeclItem) {}

TVornDCTesteGrupo::TVornDCTesteGrupo(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaGrupo) {}

// AcoesDaTela reads kDeclGrupo during static initialization. This works because the declaration is
// defined earlier in the same source file, and objects there are initialized in order of
// definition; keep this registration below it.
static const RegistrarClasse<TVornDMTesteGrupo> regGrupo{"TVornDMTesteGrupo", "TnDMClientDataSet",
                                                         AcoesDaTela(kDeclGrupo, "TVornDMTesteGrupo")};
// The name must stay equal to the one in kDeclGrupo.detalhes, and to the one tests pass when they
// open the items screen.
static const RegistrarClasse<TVornDMTesteItem> regItem{"TVornDMTesteItem", "TnDMClientDataSet"};
// The name must match classeConsulta in kDeclGrupo.
static const RegistrarClasse<TVornDCTesteGrupo> regConsulta{"TVornDCTesteGrupo", "TnDCClientDataSet"};

} // namespace fw::teste
