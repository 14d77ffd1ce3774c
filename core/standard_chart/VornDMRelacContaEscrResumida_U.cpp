/*
 * Declares the master screen for summarised-bookkeeping periods and adds an action that fills in
 * the hash of the associated book's file. Control runs from the action to a file dialog, then to
 * the hashing of the chosen file, and ends by placing the result in CODIGOHASHAUX of the current
 * record. The record is left in edit mode and is not posted here, so the hash is stored only when
 * the record itself is saved. Failures on the way surface as one fixed read-error message.
 */
#include "core/standard_chart/VornDMRelacContaEscrResumida_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

// Shared by the hashing function and by the step that writes the field, so the user sees the same
// text for either failure.
constexpr const char* kErroLeitura = "Ocorreu um erro ao ler o arquivo!";

} // namespace

// SEQ is generated and completes the key, so one establishment can hold many periods. The detail
// class is linked by the same three columns, which is how the account rows receive their SEQ.
// CODIGOHASHAUX has 40 characters because a SHA-1 digest is 20 bytes, written as two hex digits
// each; it is the one field here not marked required. The book type starts at 0 both in the column
// default and in the field default.
const fw::DeclaracaoTela kDeclRelacContaEscrResumida{
    .tabela = "RELACCONTAESCRRESUMIDA",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;SEQ",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               fw::CampoDefinido("SEQ", {.caption = "Sequência",
                                         .tipo = fw::TipoCampo::Integer,
                                         .tamanho = 9,
                                         .required = true,
                                         .autoIncrementar = true}),
               fw::CampoDefinido("DATAINICIAL",
                                 {.caption = "Data Inicial", .tipo = fw::TipoCampo::Date, .required = true}),
               fw::CampoDefinido("DATAFINAL",
                                 {.caption = "Data Final", .tipo = fw::TipoCampo::Date, .required = true}),
               fw::CampoDefinido("NUMORDLIVASSOC",
                                 {.caption = "Número de Ordem do Livro Associado",
                                  .hint = "Informe o número de ordem do instrumento associado",
                                  .tipo = fw::TipoCampo::Integer,
                                  .tamanho = 9,
                                  .required = true}),
               fw::CampoDefinido("NATURLIVASSOC",
                                 {.caption = "Natureza do Livro Associado",
                                  .hint = "Informe a natureza do livro associado, finalidade a que se "
                                          "destina o instrumento",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 80,
                                  .required = true}),
               {.nome = "TIPOESCRITLIVASSOC",
                .coluna = fw::ColunaCampo{.padrao = "0"},
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Tipo de Escrituração do Livro Associado",
                                         .hint = "Informe o tipo de escrituração para o livro associado",
                                         .tipo = fw::TipoCampo::Integer,
                                         .tamanho = 9,
                                         .required = true,
                                         .padrao = fw::Variant(0),
                                         .listaValores = "Digital (Incluídos no SPED)=0;Outros=1"}},
               fw::CampoDefinido(
                   "CODIGOHASHAUX",
                   {.caption = "Código Hash",
                    .hint = "Informe o código Hash do arquivo correspondente ao livro auxiliar utilizado na "
                            "assinatura digital",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = 40})},
    .detalhes = {{.classe = "TVornDMRelacContaEscrResumidaDet",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;SEQ"}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Contas com Escrituração Resumida",
               .ordem = 50,
               .separador = true}},
    .consulta =
        fw::ConsultaTela{
            .classe = "TVornDCRelacContaEscrResumida",
            .menus = {fw::EntradaConsulta(
                {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                 .caption = "Contas com Escrituração Resumida",
                 .ordem = 6})},
            .indices = {{.nome = "Contas Escrituração Resumida", .campos = "CodigoEmpresa;CodigoEstab;Seq"}}},
};

// Turns whatever standard exception the hashing raises into the framework's own error type, so
// callers have a single kind of failure to expect.
std::string GerarCodigoHashArquivo(const std::filesystem::path& arquivo) {
    try {
        return fw::Sha1Arquivo(arquivo);
    } catch (const std::exception&) {
        throw fw::ENError(kErroLeitura);
    }
}

// The inherited setup runs before the action is added. The action's callback captures this object,
// so it must not be run after the object is gone.
void TVornDMRelacContaEscrResumida::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& acao =
        Acoes().AddAction("actGerarCodigoHash", "Código Hash", [this](fw::TnAction&) { GerarCodigoHash(); });
    acao.SetHint("Gerar o código Hash do arquivo do livro auxiliar");
    acao.SetControlaDireito(false);
}

// Only the dialog lives here; the work is in GravarCodigoHash, which can therefore be called with
// a known path and no file selection.
void TVornDMRelacContaEscrResumida::GerarCodigoHash() {
    const auto arquivo = fw::SelecionarArquivo(fw::ModoArquivo::Abrir, "Todos os Arquivos (*.*)|*.*",
                                               "TVornDMRelacContaEscrResumida.EscolhaOArquivoDeEntrada");
    if (arquivo) GravarCodigoHash(*arquivo);
}

void TVornDMRelacContaEscrResumida::GravarCodigoHash(const std::filesystem::path& arquivo) {
    // Progress is started before hashing, since the digest needs the whole file to be read and a
    // large book takes time. The local variable holds the progress object until the method returns
    // or throws.
    auto progresso = GetSessao().CriarProgresso();
    progresso->Iniciar(0, "Gerando Código Hash...");
    // The hash is computed before the record is touched. If the file cannot be read, the exception
    // leaves here and the dataset is not even switched to edit mode.
    const auto hash = GerarCodigoHashArquivo(arquivo);
    auto& cds = CDS();
    try {
        // A record already being edited or inserted keeps its state and its other pending values;
        // Edit is called only from a non-editing state.
        if (!cds.EmEdicao()) cds.Edit();
        cds.FieldByName("CODIGOHASHAUX").SetValue(fw::Variant(hash));
    } catch (const std::exception&) {
        throw fw::ENError(kErroLeitura);
    }
}

// Must stay below the declaration it uses, because initialisation within a source file follows the
// order of definition.
static const fw::RegistrarCadastro<TVornDMRelacContaEscrResumida> regDMRelacContaEscrResumida{
    "TVornDMRelacContaEscrResumida", kDeclRelacContaEscrResumida};

} // namespace vorn
