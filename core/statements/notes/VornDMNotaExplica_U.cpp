/*
 * Keeps the general explanatory notes of a company, which have a code and an active or inactive
 * state but no period. A save passes through the validation here, which cleans the body text
 * before it is stored. A delete goes to the database unchecked, and the error handler set at
 * configuration time turns a foreign key refusal into a message the user can understand. The
 * remaining behaviour comes from the base class shared with the notes by period.
 */
#include "core/statements/notes/VornDMNotaExplica_U.h"

#include "core/statements/notes/CorpoNotaExplicativa.h"
#include "framework/data/TnField.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// The menu modules of this group spell out the same path, numbers included; a change here alone
// would put this entry in a different branch from theirs.
constexpr const char* kCategoriaNotaExplica =
    "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas";

// SITUACNOTAEXPLICA starts as 1, so a new note is active unless the user picks 0. The body is not
// required here, so a note can be saved with a null one, and ValidarDado has to allow for that.
// CODIGONOTAEXPLICA stays within 1 to 32767, the positive range of its Smallint column.
// ARQUIVOCLOUD is a typed null in the select, not a column of the table, and the browsing select
// omits it together with the body.
const fw::DeclaracaoTela kDeclNotaExplica{
    .tabela = "NOTAEXPLICA",
    .caption = "Notas Explicativas",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGONOTAEXPLICA,t_t.DESCRNOTAEXPLICA,t_t.SITUACNOTAEXPLICA,"
           "t_t.DETALHNOTAEXPLICA,CAST(NULL AS VARCHAR(500)) ARQUIVOCLOUD from NOTAEXPLICA t_t /*SELECAO*/ "
           "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGONOTAEXPLICA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGONOTAEXPLICA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGONOTAEXPLICA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .definicao = TnFieldDefinicao{.caption = "Nota Explicativa",
                                              .tipo = TipoCampo::Smallint,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(32767),
                                              .mensagemErro = "Código da nota explicativa inválido!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRNOTAEXPLICA",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 100, .notNull = false},
                .definicao = TnFieldDefinicao{.caption = "Descrição",
                                              .hint = "Informe a descrição da nota explicativa",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 50,
                                              .required = true}},
               {.nome = "SITUACNOTAEXPLICA",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Situação",
                        .hint = "Informe Inativa para desabilitar a impressão desta nota explicativa",
                        .tipo = TipoCampo::Smallint,
                        .required = true,
                        .padrao = Variant(1),
                        .listaValores = "Ativa=1;Inativa=0"}},
               {.nome = "DETALHNOTAEXPLICA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Memo),
                .definicao = TnFieldDefinicao{.caption = "Nota Explicativa", .tipo = TipoCampo::Memo},
                .naConsulta = false},
               TVornDMNotaExplicaBase::CampoArquivoNota("VornDMNotaExplica")},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kCategoriaNotaExplica, .caption = "Notas Explicativas", .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCNotaExplica",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Notas Explicativas",
                                            .ordem = 14,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Descrição", .campos = "DESCRNOTAEXPLICA"},
                                             {.nome = "Notas Explicativas", .campos = "CODIGONOTAEXPLICA"}},
                                 .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGONOTAEXPLICA,t_t.DESCRNOTAEXPLICA,"
                                        "t_t.SITUACNOTAEXPLICA from NOTAEXPLICA t_t /*SELECAO*/ ORDER BY "
                                        "t_t.CODIGOEMPRESA,t_t.CODIGONOTAEXPLICA"},
};

} // namespace

// The empty last argument means no grouping column: the notes of a company form a single sequence,
// unlike the notes by period, which pass their date column.
TVornDMNotaExplica::TVornDMNotaExplica(fw::Sessao& sessao)
    : TVornDMNotaExplicaBase(sessao, kDeclNotaExplica, {}) {}

void TVornDMNotaExplica::DepoisConfigurar() {
    // The base is configured first, so the error handler assigned below is the one left in place.
    TVornDMNotaExplicaBase::DepoisConfigurar();
    // The index items keep a foreign key to the note: the database's refusal is the check.
    Provider().OnUpdateError = [](const fw::Alteracao& alteracao, const std::exception& erro) {
        // The pointer form of dynamic_cast yields null for an error that did not come from the
        // database, so such an error simply fails the test below.
        const auto* banco = dynamic_cast<const fw::EBancoDados*>(&erro);
        // The three conditions belong together. A foreign key error while inserting or changing a
        // note has another cause, such as a company that does not exist, and must not be reported
        // as a note in use.
        if (alteracao.tipo == fw::Alteracao::Tipo::Excluido && banco &&
            banco->Tipo() == fw::TipoErroBanco::ChaveEstrangeira)
            throw fw::ENError(
                "Registro não pode ser excluído pois a nota está sendo utilizada em um ídice de "
                "notas explicativas.");
        // Anything else is raised with its own text.
        return fw::AcaoReconciliacao::Levantar;
    };
}

void TVornDMNotaExplica::ValidarDado() {
    // The inherited checks see the text as typed; the cleaning follows them.
    TVornDMNotaExplicaBase::ValidarDado();
    auto& corpo = CDS().FieldByName("DETALHNOTAEXPLICA");
    // The cleaned text goes back into the field, so it is what gets saved. The null test keeps a
    // note without a body null instead of turning it into an empty text.
    if (!corpo.IsNull()) corpo.SetValue(Variant(RetirarControlesPlaceholders(corpo.AsString())));
}

static const fw::RegistrarCadastro<TVornDMNotaExplica> regDMNotaExplica{"TVornDMNotaExplica",
                                                                        kDeclNotaExplica};

} // namespace vorn
