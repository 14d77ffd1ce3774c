/*
 * Declares the screen for managerial closing rows and checks each row before it is saved. The
 * declaration gives the fields, their captions and the key; ValidarDado adds what it cannot
 * express, namely where the origin comes from and that the value must be positive. The
 * registration at the end ties the class to the declaration under its name.
 */
#include "core/closing_groups/managerial_closing/VornDMZeramentoGer_U.h"

#include "core/closing_groups/managerial_closing/MensagensZeramentoGer.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// The five key columns match one closed balance: company, establishment, date, cost centre and
// account. The side is kept in NATURLCTOGER (1 debit, -1 credit), which is why VALORZERAGER needs
// no sign.
const fw::DeclaracaoTela kDeclDMZeramentoGer{
    .tabela = "ZERAMENTOGER",
    .caption = "Zeramento dos Saldos Gerenciais - Importador Padrão",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;DATAZERAGER;CODIGOCENTROCUSTO;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               fw::CampoDefinido("DATAZERAGER", {.caption = "Data Zeramento",
                                                 .hint = "Informe a data do zeramento gerencial",
                                                 .tipo = fw::TipoCampo::Date,
                                                 .required = true}),
               {.nome = "CODIGOCENTROCUSTO", .required = true},
               {.nome = "CONTACTB", .required = true},
               fw::CampoDefinido("NATURLCTOGER", {.caption = "Natureza",
                                                  .hint = "Informe a natureza do zeramento gerencial",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .required = true,
                                                  .listaValores = "Débito=1;Crédito=-1"}),
               fw::CampoDefinido("VALORZERAGER", {.caption = "Valor",
                                                  .hint = "Informe o valor do zeramento gerencial",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 18,
                                                  .escala = 2,
                                                  .required = true,
                                                  .displayFormat = "#,##0.00"}),
               // Required on the screen, nullable in the table: older writers leave it empty.
               {.nome = "ORIGEMDADO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Origem",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .required = true,
                                                  .listaValores = "Automático=1;Digitado=2;Importado=3",
                                                  .readOnly = true}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "05 Utilitários\\105 Zeramento",
               .caption = "Zeramento dos Saldos Gerenciais - Importador Padrão",
               .ordem = 5,
               .criarMenu = false}},
};

} // namespace

// The origin is set before the required check reads it: imported rows 3, typed rows 2 unless given.
void TVornDMZeramentoGer::ValidarDado() {
    auto& ds = CDS();
    auto& origem = ds.FieldByName("ORIGEMDADO");
    // Read-only to the user; the module writes it.
    const auto marcar = [&origem](int valor) {
        // The lock is lifted only around this one assignment and put back at once, so the field
        // stays closed to typing.
        origem.SetReadOnly(false);
        origem.SetValue(fw::Variant(valor));
        origem.SetReadOnly(true);
    };
    // An import overwrites whatever origin the row carries. Otherwise only an empty origin is
    // filled, so editing a row written by the closing process keeps its 1.
    if (EhImportacao())
        marcar(3);
    else if (origem.IsNull())
        marcar(2);
    // Reached with the origin already filled, since the field is declared required; the value rule
    // below runs only if this check raises nothing.
    TnDMClientDataSet::ValidarDado();
    const auto& valor = ds.FieldByName("VALORZERAGER");
    // The null test comes first so that an empty value is never read as a decimal. Zero and
    // negatives are refused: a credit of 10.00 is stored as nature -1 with value 10.00, not as
    // -10.00.
    if (valor.IsNull() || valor.AsDecimal() <= fw::Decimal{})
        throw fw::EnField("VALORZERAGER", std::string(msg::VornSValorZeramentoGerInvalido));
}

// Built during static initialisation; kDeclDMZeramentoGer stands earlier in the same source, so it
// is already constructed when it is passed here.
static const fw::RegistrarCadastro<TVornDMZeramentoGer> regDMZeramentoGer{"TVornDMZeramentoGer",
                                                                          kDeclDMZeramentoGer};

} // namespace vorn
