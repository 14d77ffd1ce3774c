/*
 * Declares the data-entry screen for the adoption declarations, covering its query, key, fields,
 * menus and lookup, and registers the class under its name. One constant,
 * kDeclDeclaracaoNBCTG1002, feeds both the constructor and the registration, so the two work from
 * the same definition. The general handling of a note comes from TVornDMNotaExplicaBase, which is
 * told which columns hold the period, the body and the description. The two overrides change only
 * what differs in the browser, where the body of a new record arrives as a file: DepoisConfigurar
 * stops requiring the typed body and ValidarDado asks for the file instead.
 */
#include "core/statements/ifrs/VornDMDeclaracaoNBCTG1002_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// In the browser a new declaration brings its body as a file.
fw::CampoTela ArquivoDeclaracaoNBCTG1002() {
    // The base class builds the whole field and only the caption is replaced here, so a change to
    // the shared file field reaches this screen too. The definition has to be set already, because
    // the next step writes through it.
    auto campo = TVornDMNotaExplicaBase::CampoArquivoNota("VornDMDeclaracaoNBCTG1002");
    campo.definicao->caption = "Arquivo da Declaração";
    return campo;
}

// The three key columns appear in the same order in the key, in both selects and in both sorts, so
// a change to the key has to be made in all of them. ARQUIVOCLOUD is not a stored column: the
// select yields a null cast to text, which gives the file field something to bind to and leaves it
// null on every row read. The sequence runs from 1 to 32767, the top of a Smallint. The body is
// kept out of the lookup, whose own select omits it as well.
const fw::DeclaracaoTela kDeclDeclaracaoNBCTG1002{
    .tabela = "DECLARACAONBCTG1002",
    .caption = "Declaração - Adoção NBC TG 1002",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.DATADECLARACAO,t_t.SEQDECLARACAO,t_t.DESCRDECLARACAO,"
           "t_t.DETALHEDECLARACAO,CAST(NULL AS VARCHAR(500)) ARQUIVOCLOUD from DECLARACAONBCTG1002 t_t "
           "/*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA,t_t.DATADECLARACAO,t_t.SEQDECLARACAO",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;DATADECLARACAO;SEQDECLARACAO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "DATADECLARACAO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Date),
                .definicao = TnFieldDefinicao{.caption = "Período",
                                              .hint = "Informe o período para impressão da declaração",
                                              .tipo = TipoCampo::Date,
                                              .required = true,
                                              .displayFormat = "mm/yyyy"}},
               {.nome = "SEQDECLARACAO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .definicao = TnFieldDefinicao{.caption = "Sequência",
                                              .hint = "Número da sequência",
                                              .tipo = TipoCampo::Smallint,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(32767),
                                              .autoIncrementar = true}},
               {.nome = "DESCRDECLARACAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false},
                .definicao =
                    TnFieldDefinicao{.caption = "Descrição",
                                     .hint =
                                         "Informe uma descrição para identificar a declaração nas consultas",
                                     .tipo = TipoCampo::String,
                                     .tamanho = 50,
                                     .required = true}},
               {.nome = "DETALHEDECLARACAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Memo, .notNull = false},
                .definicao =
                    TnFieldDefinicao{.caption = "Declaração", .tipo = TipoCampo::Memo, .required = true},
                .naConsulta = false},
               ArquivoDeclaracaoNBCTG1002()},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis",
               .caption = "Declaração - Adoção NBC TG 1002",
               .ordem = 60}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCDeclaracaoNBCTG1002",
                         .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                    .caption = "Declaração - Adoção NBC TG 1002",
                                    .ordem = 15,
                                    .controlaDireito = false}},
                         .indices = {{.nome = "Data Declaracao",
                                      .campos = "DATADECLARACAO;SEQDECLARACAO;DESCRDECLARACAO"}},
                         .sql = "Select t_t.CODIGOEMPRESA,t_t.DATADECLARACAO,t_t.SEQDECLARACAO,"
                                "t_t.DESCRDECLARACAO from DECLARACAONBCTG1002 t_t /*SELECAO*/ ORDER BY "
                                "t_t.CODIGOEMPRESA,t_t.DATADECLARACAO,t_t.SEQDECLARACAO"},
};

} // namespace

// The column names given here must match fields of the declaration above: DATADECLARACAO as the
// period, DETALHEDECLARACAO as the body and DESCRDECLARACAO as the description. The remaining
// texts name and label the download actions.
TVornDMDeclaracaoNBCTG1002::TVornDMDeclaracaoNBCTG1002(fw::Sessao& sessao)
    : TVornDMNotaExplicaBase(sessao, kDeclDeclaracaoNBCTG1002, "DATADECLARACAO",
                             {.corpo = "DETALHEDECLARACAO",
                              .descricao = "DESCRDECLARACAO",
                              .acaoDownload = "nActDownloadDeclaracao",
                              .captionDownload = "Baixar Declaração",
                              .captionEditor = "Baixar Editor de Declarações"}) {}

void TVornDMDeclaracaoNBCTG1002::DepoisConfigurar() {
    TVornDMNotaExplicaBase::DepoisConfigurar();
    // Outside the browser the body is typed on the screen, so it stays required as the declaration
    // states.
    if (!NoNavegador()) return;
    auto& ds = CDS();
    // In the browser the body comes from the file, so an empty memo must not block the record. The
    // base configuration runs first, so this setting is applied on top of it.
    ds.FieldByName("DETALHEDECLARACAO").SetRequired(false);
}

// In the browser a new declaration is refused without its body file.
void TVornDMDeclaracaoNBCTG1002::ValidarDado() {
    const auto& ds = CDS();
    // Only an insert needs the file. A record being edited already has its stored body, and its
    // ARQUIVOCLOUD was read as null, so asking for it there would refuse every edit made without a
    // new file.
    if (NoNavegador() && ds.State() == fw::EstadoDataSet::Insert) {
        const auto& arquivo = ds.FieldByName("ARQUIVOCLOUD");
        // A name made only of blanks counts as no file. The error carries the field name, which
        // ties the message to ARQUIVOCLOUD.
        if (arquivo.IsNull() || fw::Trim(arquivo.AsString()).empty())
            throw fw::EnField("ARQUIVOCLOUD", "O campo Arquivo da Declaração deve ser preenchido");
    }
    // The shared checks run last, so a missing file is reported before anything they may find.
    TVornDMNotaExplicaBase::ValidarDado();
}

// Being a static object, it registers the class while the program starts. The declaration it uses
// stands earlier in the same source file, so it is initialized first; keep that order.
static const fw::RegistrarCadastro<TVornDMDeclaracaoNBCTG1002> regDMDeclaracaoNBCTG1002{
    "TVornDMDeclaracaoNBCTG1002", kDeclDeclaracaoNBCTG1002};

} // namespace vorn
