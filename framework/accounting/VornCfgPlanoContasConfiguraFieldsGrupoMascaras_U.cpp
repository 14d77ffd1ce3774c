/*
 * Declares the group and statement fields of a chart configuration screen, then attaches rules to
 * the group fields. The two Adicionar functions append fields to a list; Configurar expects the
 * group fields to be in the declaration already, finds them by name and writes their proposed
 * values and enabled conditions as expression text. Layout needs no instance and turns a field
 * name into its place on the screen. The names built from prefix and group number tie these steps
 * together, so a prefix must change in all of them at once.
 */
#include "framework/accounting/VornCfgPlanoContasConfiguraFieldsGrupoMascaras_U.h"

#include "framework/data/Dicionario.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace fw {
namespace {

constexpr int kGruposConfiguraFieldsGrupoMascaras = 9;
constexpr const char* kBlocoGrupoMascaras = "GrupoMascaras";
// Each field spans 4 of the 12 columns: one group fills a row.
constexpr int kColunasPorCampoGrupoMascaras = 4;

struct TipoCampoGrupoMascaras {
    const char* prefixo;
    const char* coluna;
};
// The prefixes are the group field names without their digit; Layout recognises a field by them.
constexpr std::array<TipoCampoGrupoMascaras, 3> kTiposCampoGrupoMascaras{
    {{"MASCGRUPO", "Máscara"}, {"NATURGRUPO", "Natureza"}, {"TIPOGRUPO", "Tipo"}}};

// Odd groups are debit, even ones credit.
std::string NaturezaPadraoGrupo(int grupo) {
    // Returned as text because it is pasted into a rule; the values are those of the NATURGRUPO
    // list, Devedor=1 and Credor=-1.
    return grupo % 2 == 1 ? "1" : "-1";
}

// Group 1 holds the assets, group 2 the liabilities, the others the results.
std::string TipoPadraoGrupo(int grupo) {
    // The codes are those of the TIPOGRUPO list: Ativo=1, Passivo=2, Demonstrativo=3.
    return grupo == 1 ? "1" : grupo == 2 ? "2" : "3";
}

} // namespace

// Appends mask, nature and type of group 1, then of group 2, and so on. The charts differ only in
// the hints of nature and type, empty for the standard chart, and in the size of the nature.
void AdicionarCamposGrupos(std::vector<CampoTela>& campos, TnTipoPlanoConta tipo) {
    const bool especifico = tipo == TnTipoPlanoConta::ntpcEspecifico;
    const auto campo = [&](std::string nome, TnFieldDefinicao def) {
        campos.push_back({.nome = std::move(nome), .definicao = std::move(def)});
    };
    for (int n = 1; n <= 9; ++n) {
        campo(fmt::format("MASCGRUPO{}", n), {.caption = fmt::format("Classificação do Grupo nr. {}", n),
                                              .hint = fmt::format("Máscara contábil do grupo número {}", n),
                                              .tipo = TipoCampo::String,
                                              .tamanho = 30,
                                              .required = true,
                                              .caracteresAceitos = "9."});
        campo(fmt::format("NATURGRUPO{}", n),
              {.caption = fmt::format("Natureza do Grupo nr. {}", n),
               .hint =
                   especifico ? fmt::format("Natureza do grupo contábil número {} (Devedor/Credor)", n) : "",
               .tipo = TipoCampo::Smallint,
               .tamanho = especifico ? 1 : 2,
               .required = true,
               .listaValores = "Devedor=1;Credor=-1"});
        campo(fmt::format("TIPOGRUPO{}", n),
              {.caption = fmt::format("Tipo do Grupo nr. {}", n),
               .hint = especifico
                           ? fmt::format("Tipo do grupo contábil número {} (Ativo/Passivo/Demonstrativo)", n)
                           : "",
               .tipo = TipoCampo::Smallint,
               .tamanho = 1,
               .required = true,
               .listaValores = "Ativo=1;Passivo=2;Demonstrativo=3"});
    }
}

void AdicionarCamposDemonstrativos(std::vector<CampoTela>& campos, TnTipoPlanoConta tipo) {
    const bool especifico = tipo == TnTipoPlanoConta::ntpcEspecifico;
    struct DemonstrativoCfgPlanoContasConfiguraFieldsGrupoMascaras {
        const char* nome;
        // Null for the DRE, which keeps the caption and hint that come with the CODIGODRE
        // definition.
        const char* hint;
        // The company chart's import leaves the cash-flow and DLPA plans out.
        bool importarNoEspecifico;
    };
    const DemonstrativoCfgPlanoContasConfiguraFieldsGrupoMascaras demonstrativos[] = {
        {"DRE", nullptr, true},
        {"DRA", "Informe o código do plano de DRA", true},
        {"DOAR", "Informe o código do plano de DOAR", true},
        {"DVA", "Informe o código do plano DVA", true},
        {"DFCD", "Informe o código do Demonstrativo de Fluxo de Caixa Direto", false},
        {"DFCI", "Informe o código do Demonstrativo de Fluxo de Caixa Indireto", false},
        {"DLPA", "Informe o código do plano DLPA", false},
    };
    for (const auto& d : demonstrativos) {
        // Every statement code links to the statement-plan register.
        auto def = GetDefinicao("CODIGODRE");
        // def is this field's own copy, so the changes below do not reach the other statements.
        def.captionGrupo = "Demonstrações Contábeis";
        // For a company's chart DFCD gives true and DRA false; for the standard chart the flag is
        // false for all seven.
        def.naoImportar = especifico && !d.importarNoEspecifico;
        if (d.hint) {
            def.caption = d.nome;
            def.hint = especifico && std::string_view(d.nome) == "DRA" ? "" : d.hint;
        }
        campos.push_back({.nome = fmt::format("CODIGO{}", d.nome), .definicao = std::move(def)});
    }
}

// Only a reference to the declaration is kept, so it must outlive this object.
TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(
    DeclaracaoTela& declaracao, TnTipoPlanoConta tipo)
    : declaracao_(declaracao), tipo_(tipo) {}

// Finds a declared field and makes sure it has a definition, so callers can dereference definicao
// directly. The result points into the declaration's list and is lost if that list is reallocated.
CampoTela& TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Campo(const std::string& nome) {
    auto it = std::find_if(declaracao_.campos.begin(), declaracao_.campos.end(),
                           [&](const CampoTela& c) { return MesmoTexto(c.nome, nome); });
    if (it == declaracao_.campos.end())
        throw ENError(fmt::format("Campo {} não declarado em {}", nome, declaracao_.tabela));
    // The rules go on the field's own definition, taken from the dictionary when it has none.
    if (!it->definicao) it->definicao = ResolverDefinicao(*it);
    return *it;
}

std::string TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::NomeTela() const {
    return tipo_ == TnTipoPlanoConta::ntpcPadrao ? "VornDMCfgPlanoPadrao" : "VornDMCfgPlanoEspec";
}

// Builds a rule that gives the value only while the screen is inserting and an empty text
// otherwise. The argument is pasted as it is: a field name such as MASCGRUPO1 goes bare, while a
// constant must bring its own quotes, as in "-1".
std::string
TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::RegraValor(const std::string& valorNaInsercao) const {
    return fmt::format("IF( IGUAL ( FORMSTATE(\"{}\") , \"dsInsert\" ) , {} , \"\" )", NomeTela(),
                       valorNaInsercao);
}

// For a company's chart the two AND branches split on the insert state. While inserting, the mask
// is enabled without further question; otherwise HABILITARMASCARAPLANOESPEC decides for the
// company and group. Both branches require that USAPLANOPADRAO be false, so a company using a
// standard chart gets a disabled mask either way.
std::string TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::RegraMascaraHabilitada(int grupo) const {
    if (tipo_ == TnTipoPlanoConta::ntpcPadrao)
        return fmt::format("EXTERNO(\"HABILITARMASCARAPLANOPADRAO\" , [CODIGOPADRAO,{}])", grupo);
    // A company with a standard chart takes the masks from it; otherwise a mask changes until the group's
    // root account exists.
    return fmt::format(
        "OR([AND([NOT(EXTERNO(\"USAPLANOPADRAO\" , [CODIGOEMPRESA])),NOT(IGUAL ( "
        "FORMSTATE(\"VornDMCfgPlanoEspec\") , \"dsInsert\" )),EXTERNO(\"HABILITARMASCARAPLANOESPEC\", "
        "[CODIGOEMPRESA, {}])]),AND([NOT(EXTERNO(\"USAPLANOPADRAO\" , [CODIGOEMPRESA])),IGUAL ( "
        "FORMSTATE(\"VornDMCfgPlanoEspec\") , \"dsInsert\" )])])",
        grupo);
}

// Looks up all three fields of a group before ruling any of them, so a missing field raises before
// its group gets a rule; groups already handled keep theirs.
void TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Configurar() {
    const std::string semPlanoPadrao = "NOT(EXTERNO(\"USAPLANOPADRAO\" , [CODIGOEMPRESA]))";
    for (int n = 1; n <= kGruposConfiguraFieldsGrupoMascaras; ++n) {
        const auto sufixo = std::to_string(n);
        // Campo may fill in a definition but adds no field, so the three references stay valid
        // together.
        auto& mascara = Campo("MASCGRUPO" + sufixo).definicao->regras;
        auto& natureza = Campo("NATURGRUPO" + sufixo).definicao->regras;
        auto& tipo = Campo("TIPOGRUPO" + sufixo).definicao->regras;

        // A new configuration copies group 1's mask into the other groups.
        if (n > 1) mascara.valorProposto = RegraValor("MASCGRUPO1");
        // Group 2 proposes nature "-1" and type "2"; group 5 proposes "1" and "3".
        natureza.valorProposto = RegraValor("\"" + NaturezaPadraoGrupo(n) + "\"");
        tipo.valorProposto = RegraValor("\"" + TipoPadraoGrupo(n) + "\"");

        mascara.habilitado = RegraMascaraHabilitada(n);
        // For the standard chart the enabled rules of nature and type stay as their definitions
        // have them.
        if (tipo_ == TnTipoPlanoConta::ntpcEspecifico) {
            natureza.habilitado = semPlanoPadrao;
            tipo.habilitado = semPlanoPadrao;
        }
    }
}

// NATURGRUPO4 gives block GrupoMascaras, row "Grupo 4", column "Natureza" and a width of 4.
std::optional<LayoutCampoGrupo>
TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Layout(std::string_view campo) {
    for (const auto& t : kTiposCampoGrupoMascaras) {
        const std::string_view prefixo = t.prefixo;
        // Exactly one character may follow the prefix, so MASCGRUPO10 matches no kind and ends as
        // nullopt.
        if (campo.size() != prefixo.size() + 1 || !MesmoTexto(campo.substr(0, prefixo.size()), prefixo))
            continue;
        const char digito = campo.back();
        // The prefix has matched, so no other kind can fit and the search stops here; MASCGRUPO0
        // ends this way.
        if (digito < '1' || digito > '9') return std::nullopt;
        return LayoutCampoGrupo{kBlocoGrupoMascaras, fmt::format("Grupo {}", digito), t.coluna,
                                kColunasPorCampoGrupoMascaras};
    }
    return std::nullopt;
}

} // namespace fw
