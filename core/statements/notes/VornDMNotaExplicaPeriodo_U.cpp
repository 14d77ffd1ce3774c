/*
 * Keeps the explanatory notes that belong to one period, keyed by company, period date and a
 * sequence number. Nearly everything here is declaration: the select for editing, a lighter select
 * for the browsing screen, the field rules and the menus. The shared base class does the work and
 * learns from the constructor which column groups the notes. The one change made at run time
 * loosens the rule on the note body when the screen runs in the browser.
 */
#include "core/statements/notes/VornDMNotaExplicaPeriodo_U.h"

#include "framework/data/TnField.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

const fw::DeclaracaoTela kDeclNotaExplicaPeriodo{
    .tabela = "NOTAEXPLICAPERIODO",
    .caption = "Notas Explicativas no Período",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.DATANOTAEXPLICA,t_t.SEQNOTAEXPLICA,t_t.DESCRNOTAEXPLICA,"
           "t_t.DETALHNOTAEXPLICA,CAST(NULL AS VARCHAR(500)) ARQUIVOCLOUD from NOTAEXPLICAPERIODO t_t "
           "/*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA,t_t.DATANOTAEXPLICA,t_t.SEQNOTAEXPLICA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;DATANOTAEXPLICA;SEQNOTAEXPLICA",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true},
         {.nome = "DATANOTAEXPLICA",
          .definicao = TnFieldDefinicao{.caption = "Período",
                                        .hint = "Informe o período para impressão da nota explicativa",
                                        .tipo = TipoCampo::Date,
                                        .required = true,
                                        .displayFormat = "mm/yyyy"}},
         {.nome = "SEQNOTAEXPLICA",
          .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
          .definicao =
              TnFieldDefinicao{.caption = "Sequência",
                               .hint = "Informe o número da sequência para impressão da nota explicativa",
                               .tipo = TipoCampo::Smallint,
                               .required = true,
                               .minimo = Variant(1),
                               .maximo = Variant(32767),
                               .autoIncrementar = true}},
         {.nome = "DESCRNOTAEXPLICA",
          .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 100, .notNull = false},
          .definicao =
              TnFieldDefinicao{.caption = "Descrição",
                               .hint =
                                   "Informe uma descrição para identificar a nota explicativa nas consultas",
                               .tipo = TipoCampo::String,
                               .tamanho = 50,
                               .required = true}},
         // Required on screen only: a new note in the browser may not have its body yet.
         {.nome = "DETALHNOTAEXPLICA",
          .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Memo, .notNull = false},
          .definicao =
              TnFieldDefinicao{.caption = "Nota Explicativa", .tipo = TipoCampo::Memo, .required = true},
          .naConsulta = false},
         TVornDMNotaExplicaBase::CampoArquivoNota("VornDMNotaExplicaPeriodo")},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Notas Explicativas no Período",
               .ordem = 20}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCNotaExplicaPeriodo",
                         .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                    .caption = "Notas Explicativas no Período",
                                    .ordem = 15,
                                    .controlaDireito = false}},
                         .indices = {{.nome = "Data Nota Explicativa",
                                      .campos = "DATANOTAEXPLICA;SEQNOTAEXPLICA;DESCRNOTAEXPLICA"}},
                         .sql = "Select t_t.CODIGOEMPRESA,t_t.DATANOTAEXPLICA,t_t.SEQNOTAEXPLICA,"
                                "t_t.DESCRNOTAEXPLICA from NOTAEXPLICAPERIODO t_t /*SELECAO*/ ORDER BY "
                                "t_t.CODIGOEMPRESA,t_t.DATANOTAEXPLICA,t_t.SEQNOTAEXPLICA"},
};

} // namespace

// The column name given to the base marks off the group a note is numbered and moved in. Sequence
// 1 may therefore exist once in each period of a company, and moving a note leaves other periods
// alone.
TVornDMNotaExplicaPeriodo::TVornDMNotaExplicaPeriodo(fw::Sessao& sessao)
    : TVornDMNotaExplicaBase(sessao, kDeclNotaExplicaPeriodo, "DATANOTAEXPLICA") {}

// Runs once the fields exist, which is what lets it look one up by name and change it.
void TVornDMNotaExplicaPeriodo::DepoisConfigurar() {
    // The base goes first so that its own set-up cannot undo the change to the body field made
    // after it.
    TVornDMNotaExplicaBase::DepoisConfigurar();
    // In the browser the body comes as an uploaded file, which a new note may not have yet.
    if (NoNavegador()) CDS().FieldByName("DETALHNOTAEXPLICA").SetRequired(false);
}

// Built during static initialization. The declaration stands earlier in the same source, so it is
// already constructed when the registration uses it; keep that order.
static const fw::RegistrarCadastro<TVornDMNotaExplicaPeriodo> regDMNotaExplicaPeriodo{
    "TVornDMNotaExplicaPeriodo", kDeclNotaExplicaPeriodo};

} // namespace vorn
