/*
 * Declares the fields of an accounting account's form and holds the rules applied to its record:
 * the suggested nickname, the dependent values and the check of the statement lines. CamposConta
 * gives the screen side, with value lists and rule expressions kept as text; AplicarValoresConta
 * enforces much of the same logic on the dataset in C++, so a rule changed in one place usually
 * has to change in the other. The table kDemonstrativosConta drives the field list, the filling
 * and the check alike, which keeps them on the same set of statements. AplicarValoresConta writes
 * the plan codes that ValidarDemonstrativosConta then compares and searches with.
 */
#include "core/standard_chart/ContaPlanoContas.h"

#include "framework/accounting/MensagensPlano.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

// A small integer chosen from a "label=value;label=value" list. Fields whose obligation depends on
// another field pass false for obrigatorio and set regras.requerido afterwards.
fw::TnFieldDefinicao Lista(std::string caption, std::string valores, std::string grupo,
                           bool obrigatorio = true) {
    return {.caption = std::move(caption),
            .tipo = fw::TipoCampo::Smallint,
            .required = obrigatorio,
            .listaValores = std::move(valores),
            .captionGrupo = std::move(grupo)};
}

// Shared by the charge rate and the charge limit, so both accept -0.99 to 100 with two decimals.
// The caller adds the enabling rules to the returned definition.
fw::TnFieldDefinicao Taxa(std::string caption, std::string formato, std::string erro) {
    return {.caption = std::move(caption),
            .tipo = fw::TipoCampo::FMTBcd,
            .precisao = 18,
            .escala = 2,
            // Greater than -1 at two decimal places.
            .minimo = Variant(fw::Decimal::Parse("-0.99")),
            .maximo = Variant(fw::Decimal(100)),
            .mensagemErro = std::move(erro),
            .displayFormat = std::move(formato),
            .captionGrupo = "Conta Contábil"};
}

// Starts from the dictionary's yes/no definition and overrides only what differs here. The default
// is the text "0", not a number, because the rules and AplicarValoresConta compare these fields as
// text.
fw::CampoTela SimNao(std::string nome, std::string caption) {
    auto def = fw::GetDefinicao("DICSIMNAO");
    def.caption = std::move(caption);
    def.required = true;
    def.padrao = Variant("0");
    def.captionGrupo = "IFRS";
    return fw::CampoDefinido(std::move(nome), std::move(def));
}

// True for an analytic account (TIPOCONTA 2) under asset control (CONTAIMOB "1"). TIPOCONTA is an
// integer field and is compared bare, while CONTAIMOB is a string field and needs the quotes.
// CONTAIMOB "2", the biological asset, does not satisfy it. AplicarValoresConta tests the same
// condition in C++.
constexpr const char* kRegraImobilizado = "AND([IGUAL ( TIPOCONTA, 2), IGUAL ( CONTAIMOB, \"1\")])";
// The asset rule plus a charge other than "Nenhum" (1): with TIPOENCARGO 2 the rate and the limit
// are open, with 1 they are closed.
constexpr const char* kRegraEncargo =
    "AND([IGUAL ( TIPOCONTA, 2), IGUAL (CONTAIMOB , \"1\"), NOT(IGUAL (TIPOENCARGO, 1))])";
// The fields ImobilizadoAlterado compares; a new asset field has to be added here for its change
// to be noticed.
constexpr const char* kCamposImobilizado[] = {"CONTAIMOB", "NATURIMOB", "TIPOENCARGO", "TAXAENCARGO",
                                              "LIMITEENCARGO"};

// Adds two fields for each statement: a hidden CODIGO field for the plan and a CONTA field for the
// line within it. They all derive from the DRE dictionary entries, so captions and hints are
// replaced where another statement needs its own.
void DemonstrativosConta(std::vector<fw::CampoTela>& c) {
    for (const auto& d : kDemonstrativosConta) {
        const std::string nome = d.nome;
        auto plano = fw::GetDefinicao("CODIGODRE");
        plano.visible = false;
        // Assigned for each statement, so the four named here are kept out of imports and the
        // others are set to false whatever the dictionary says.
        plano.naoImportar = nome == "DRE" || nome == "DRA" || nome == "DOAR" || nome == "DVA";
        plano.captionGrupo = "Demonstrações Contábeis";
        plano.camposLigacao = "CODIGO" + nome;
        c.push_back(fw::CampoDefinido("CODIGO" + nome, plano));
        auto linha = fw::GetDefinicao("CONTADRE");
        linha.captionGrupo = "Demonstrações Contábeis";
        // A line is identified by plan and line together, plan first: for DOAR the link is
        // "CODIGODOAR;CONTADOAR". ValidarDemonstrativosConta searches by the same pair.
        linha.camposLigacao = "CODIGO" + nome + ";CONTA" + nome;
        if (nome != "DRE") linha.caption = "Conta " + nome;
        if (nome == "DOAR") linha.hint = "Informe o código da conta do plano de DOAR";
        if (nome == "DLPA") linha.hint = "Informe o código da Conta DLPA";
        c.push_back(fw::CampoDefinido("CONTA" + nome, linha));
    }
}

} // namespace

// Compares values, not keystrokes: a field edited and then put back to its old value counts as
// unchanged.
bool CampoAlterado(const fw::TnField& campo) {
    return !(campo.Value() == campo.OldValue());
}

// Acts only while the record is being edited. The suggestion is limited to 10 characters, although
// the field itself takes 30.
void SugerirApelidoConta(fw::TnClientDataSet& ds) {
    if (!ds.EmEdicao()) return;
    const auto& descr = ds.FieldByName("DESCRCONTA");
    auto& apelido = ds.FieldByName("APELIDOCONTA");
    // A nickname of spaces counts as empty. A changed description replaces even a nickname typed
    // by hand, and a null description clears it.
    if (fw::Trim(apelido.AsString()).empty() || CampoAlterado(descr))
        apelido.SetValue(descr.IsNull() ? fw::Variant()
                                        : fw::Variant(fw::SugerirApelido(descr.AsString(), 10)));
}

// Rule expressions name other fields as plain text, so renaming a field here also means changing
// those strings, the constants above and the FieldByName calls below; the compiler notices none of
// them.
std::vector<fw::CampoTela> CamposConta() {
    std::vector<fw::CampoTela> c;
    c.push_back(fw::CampoDefinido("TIPOCONTA", Lista("Tipo", "Sintética=1;Analítica=2", {})));
    c.push_back(fw::CampoDefinido("CLASSIFCONTA", {.caption = "Classificação",
                                                   .hint = "Informe a classificação contábil",
                                                   .tipo = fw::TipoCampo::String,
                                                   .tamanho = 30,
                                                   .required = true,
                                                   .caracteresAceitos = ".0123456789"}));
    c.push_back(fw::CampoDefinido("DESCRCONTA", {.caption = "Descrição",
                                                 .hint = "Descrição da conta contábil",
                                                 .tipo = fw::TipoCampo::String,
                                                 .tamanho = 50,
                                                 .required = true}));
    // Not required in itself: the rules below demand it only of synthetic accounts (TIPOCONTA 1).
    // For analytic ones AplicarValoresConta writes 1, "Normal".
    auto calc = Lista("Tipo Cálculo", "Normal=1;Calculada=2", "Conta Contábil", false);
    calc.hint =
        "Informe \"Calculada\" para habilitar o cadastro de contas calculadas, caso contrário informe "
        "\"Normal\"";
    calc.padrao = Variant(1);
    calc.regras.habilitado = "IGUAL ( TIPOCONTA, 1 )";
    calc.regras.requerido = "IGUAL ( TIPOCONTA, 1 )";
    c.push_back(fw::CampoDefinido("TIPOCONTACALC", calc));
    c.push_back(fw::CampoDefinido("EMITIRBALANCO",
                                  Lista("Entra no Balanço",
                                        "Sim=1;Não Exibir, mas Calcular Valores=2;Não Exibir e Não Calcular "
                                        "Valores=3;Não Se Aplica=9;Sim, Sempre=10",
                                        "Conta Contábil")));
    c.push_back(
        fw::CampoDefinido("NATURSALDO", Lista("Natureza Saldo", "Débito=1;Crédito=-1", "Conta Contábil")));
    c.push_back(fw::CampoDefinido(
        "CTRLSALDO", Lista("Controle Saldo", "Diário=1;Mensal=2;Não Controla=3", "Conta Contábil")));
    // "Não se Aplica" is shown last but stored as 1, the value the quotation rules below test.
    c.push_back(fw::CampoDefinido(
        "TIPOCOTACAO", Lista("Tipo Cotação", "Compra=2;Venda=3;Não se Aplica=1", "Conta Contábil")));
    auto cotacao = Lista("Cotação",
                         "Cotação do Dia=2;Mensal=3;Cotação Pela Média.=4;Bimestral=5;Trimestral=6;"
                         "Quadrimestral=7;Semestral=8;Anual=9;Final=10;Não Se Aplica=1",
                         "Conta Contábil", false);
    cotacao.regras.requerido = "DIFERENTE (TIPOCOTACAO , 1)";
    // Without a quotation type the quotation becomes 1, "Não Se Aplica"; otherwise the expression
    // gives back the field's own value. TIPOCOTACAO 1 with COTACAO 5 yields 1, while TIPOCOTACAO 2
    // with COTACAO 5 keeps 5.
    cotacao.regras.valorForcado = "IF(IGUAL(TIPOCOTACAO, 1), 1, COTACAO)";
    c.push_back(fw::CampoDefinido("COTACAO", cotacao));
    // Stored as a one-character string although its values are digits, hence the quoted "1" in the
    // rules and the text comparison in AplicarValoresConta.
    c.push_back(fw::CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                                .tipo = fw::TipoCampo::String,
                                                .tamanho = 1,
                                                .required = true,
                                                .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                                .captionGrupo = "Conta Contábil"}));
    auto naturImob = Lista("Natureza Conta Imobilizado", "Débito=1;Crédito=-1", "Conta Contábil", false);
    naturImob.regras.habilitado = kRegraImobilizado;
    naturImob.regras.requerido = kRegraImobilizado;
    c.push_back(fw::CampoDefinido("NATURIMOB", naturImob));
    auto encargo =
        Lista("Tipo Encargo", "Nenhum=1;Depreciação=2;Amortização=3;Exaustão=4", "Conta Contábil", false);
    encargo.regras.habilitado = kRegraImobilizado;
    encargo.regras.requerido = kRegraImobilizado;
    c.push_back(fw::CampoDefinido("TIPOENCARGO", encargo));
    auto taxa = Taxa("Taxa Encargo", "##0.00", "Valor Taxa do Encargo Inválido!");
    taxa.regras.habilitado = kRegraEncargo;
    taxa.regras.requerido = kRegraEncargo;
    c.push_back(fw::CampoDefinido("TAXAENCARGO", taxa));
    auto limite = Taxa("Limite Encargo", "#,##0.00", "Valor Limite do Encargo Inválido!");
    // Copies the rules already set on the rate, so this must stay after them; rate and limit open
    // and close together.
    limite.regras = taxa.regras;
    c.push_back(fw::CampoDefinido("LIMITEENCARGO", limite));
    DemonstrativosConta(c);
    c.push_back(fw::CampoDefinido("APELIDOCONTA", {.caption = "Apelido Conta",
                                                   .hint = "Informe um apelido para a conta",
                                                   .tipo = fw::TipoCampo::String,
                                                   .tamanho = 30,
                                                   .required = true,
                                                   .upperCase = true,
                                                   .captionGrupo = "Conta Contábil"}));
    // Required, yet hidden and read-only: the user cannot fill it, so AplicarValoresConta stamps
    // it on new and modified records, together with CODIGOUSUARIO.
    c.push_back(
        fw::CampoDefinido("DATAHORACADAST", {.caption = "Data Hora Cadastro",
                                             .hint = "Data e hora da última alteração/inclusão da conta",
                                             .tipo = fw::TipoCampo::DateTime,
                                             .required = true,
                                             .visible = false,
                                             .readOnly = true,
                                             .naoImportar = true}));
    auto usuario = fw::GetDefinicao("CODIGOUSUARIO");
    usuario.visible = false;
    usuario.readOnly = true;
    usuario.naoImportar = true;
    c.push_back(fw::CampoDefinido("CODIGOUSUARIO", usuario));
    c.push_back(fw::CampoDefinido("TIPOCONTROLECONTABIL",
                                  {.caption = "Tipo de Controle Contábil",
                                   .hint = "Informe qual será o tipo de controle contábil para a conta",
                                   .tipo = fw::TipoCampo::String,
                                   .tamanho = 2,
                                   .required = true,
                                   .padrao = Variant("LN"),
                                   .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF",
                                   .captionGrupo = "IFRS"}));
    c.push_back(SimNao("AJUSTEVALORPRESENTE", " Ajuste a Valor Presente"));
    // Does not use Taxa, so it has no minimum, maximum or error text of its own. It is open and
    // required only while AJUSTEVALORPRESENTE is "1".
    fw::TnFieldDefinicao ajuste{
        .caption = "Taxa padrão para Ajuste",
        .hint = "Informe qual será a taxa padrão utilizada para o ajuste a Valor Presente",
        .tipo = fw::TipoCampo::FMTBcd,
        .precisao = 18,
        .escala = 2,
        .displayFormat = "#.00",
        .captionGrupo = "IFRS"};
    ajuste.regras.habilitado = "IGUAL ( AJUSTEVALORPRESENTE, \"1\")";
    ajuste.regras.requerido = "IGUAL ( AJUSTEVALORPRESENTE, \"1\")";
    c.push_back(fw::CampoDefinido("TAXAPADRAOAJUSTE", ajuste));
    c.push_back(SimNao("AJUSTEPATRIMONIAL", "Ajuste de Avaliação Patrimonial"));
    c.push_back(SimNao("IMPAIRMENT", "Test Impairment "));
    return c;
}

// Brings the record in line with the screen rules whatever was left in the disabled fields.
// tipoGrupo is what each statement's comparator is asked about, and usuario is stored as the
// author of the change.
void AplicarValoresConta(fw::TnClientDataSet& ds, const fw::TnUtilDemonstContabil& demonstrativos,
                         int tipoGrupo, std::int64_t usuario) {
    const auto gravar = [&ds](const std::string& campo, const Variant& valor) {
        fw::GravarAutomatico(ds.FieldByName(campo), valor);
    };
    const bool analitica = ds.FieldByName("TIPOCONTA").AsInteger() == kContaAnalitica;
    // Outside asset control the fields take neutral values instead of null: nature 1, charge 1
    // ("Nenhum"), rate and limit 0. A synthetic account with CONTAIMOB "1" is reset as well.
    if (ds.FieldByName("CONTAIMOB").AsString() != "1" || !analitica) {
        gravar("NATURIMOB", Variant(1));
        gravar("TIPOENCARGO", Variant(1));
        gravar("TAXAENCARGO", Variant(fw::Decimal(0)));
        gravar("LIMITEENCARGO", Variant(fw::Decimal(0)));
    } else if (ds.FieldByName("TIPOENCARGO").AsInteger() == 1) {
        // An asset account without a charge keeps its nature; only the rate and the limit go back
        // to zero.
        gravar("TAXAENCARGO", Variant(fw::Decimal(0)));
        gravar("LIMITEENCARGO", Variant(fw::Decimal(0)));
    }
    // An existing record that was not modified keeps its date and user.
    if (ds.State() == fw::EstadoDataSet::Insert || ds.Modified()) {
        gravar("DATAHORACADAST", Variant(fw::DataHora::Agora()));
        gravar("CODIGOUSUARIO", Variant(usuario));
    }
    // Disabled lines are cleared too: the chart's plans decide them.
    const auto demonstrativo = [&](const std::string& campo, const Variant& valor) { gravar(campo, valor); };
    // A statement in use gets the chart's plan code, replacing any other in the record; one not in
    // use loses both plan and line.
    for (const auto& d : kDemonstrativosConta) {
        const std::string plano = std::string("CODIGO") + d.nome;
        const std::string linha = std::string("CONTA") + d.nome;
        if (demonstrativos.UsaDemonst(d.tipo)) {
            demonstrativo(plano, Variant(demonstrativos.CodigoDemonst(d.tipo)));
            // PegarComparador returns a predicate for the statement, called at once with the group
            // type. When it refuses the group the line is cleared, but the plan code just written
            // stays.
            if (!fw::TnUtilDemonstContabil::PegarComparador(d.tipo)(tipoGrupo))
                demonstrativo(linha, Variant());
        } else {
            demonstrativo(plano, Variant());
            demonstrativo(linha, Variant());
        }
    }
    if (analitica) gravar("TIPOCONTACALC", Variant(1));
    // Only the exact text "0" clears the rate.
    if (ds.FieldByName("AJUSTEVALORPRESENTE").AsString() == "0") gravar("TAXAPADRAOAJUSTE", Variant());
}

// Throws on the first statement that fails, so later ones go unchecked. Statements the chart does
// not use are skipped.
void ValidarDemonstrativosConta(fw::TnClientDataSet& ds, const fw::TnUtilDemonstContabil& demonstrativos,
                                const fw::TnDMSQLDataSet& sql) {
    for (const auto& d : kDemonstrativosConta) {
        if (!demonstrativos.UsaDemonst(d.tipo)) continue;
        const std::string linha = std::string("CONTA") + d.nome;
        const auto& plano = ds.FieldByName(std::string("CODIGO") + d.nome);
        // A null plan passes this test; a filled one has to be the chart's. If the chart uses plan
        // 3 and the record holds 2, the error is raised on the line field, since the plan field is
        // hidden.
        if (!plano.IsNull() && plano.AsInteger() != demonstrativos.CodigoDemonst(d.tipo))
            throw fw::EnField(linha,
                              fmt::format(fmt::runtime(fw::msg::VornSPlanosContaDemContDiferente), d.nome));
        const auto& conta = ds.FieldByName(linha);
        // The line is optional: an empty one ends the check for this statement.
        if (conta.IsNull()) continue;
        // Lines of every statement are looked up in the DRE table; the plan code tells them apart.
        const auto tipo =
            sql.PegarValorCampo("DRE", "TIPOCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
                                {plano.Value(), conta.Value()});
        // Refuses a line that yields no type as well as one whose type is not 1.
        if (tipo.IsNull() || tipo.AsInt() != 1)
            throw fw::EnField(
                linha, fmt::format(fmt::runtime(fw::msg::VornSValidarContaDemonstContabNormal), d.nome));
    }
}

// Tells whether one or more of the asset fields differ from their old values, stopping at the
// first that does.
bool ImobilizadoAlterado(const fw::TnClientDataSet& ds) {
    return std::any_of(std::begin(kCamposImobilizado), std::end(kCamposImobilizado),
                       [&](const char* c) { return CampoAlterado(ds.FieldByName(c)); });
}

} // namespace vorn
