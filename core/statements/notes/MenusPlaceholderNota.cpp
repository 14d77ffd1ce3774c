/*
 * Builds the tree of menus from which a user picks a placeholder for a note or formula. Each group
 * is made by its own function as captions with nested items, and the last function joins the three
 * groups, passing flags derived from the menu type. A caption carries the placeholder, a "-" and a
 * description; PlaceholderDoMenu keeps what stands before the first "-", so a placeholder itself
 * must not contain one. The tree is made anew on each call and shares no state.
 */
#include "core/statements/notes/MenusPlaceholderNota.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The names are numbered by position from primeiro. A name added or removed in the middle
// renumbers those after it, and bodies already written with the old numbers would then point to
// other data.
struct GrupoEmpresaPlaceholder {
    const char* caption;
    int primeiro;
    std::vector<const char*> nomes;
};

MenuPlaceholder MenuEmpresaPlaceholder() {
    const std::vector<const char*> contador{"Código Contador",   "Nome Contador", "CNPJ/CPF",
                                            "Inscrição Federal", "CRC",           "Título Profissional"};
    // A copy, so that "Código Sócio" is added as number 57 for the federal officer only and the
    // fiscal accountant keeps six names, 45 to 50.
    auto responsavel = contador;
    responsavel.push_back("Código Sócio");
    // The ranges follow one another without gaps: 1-5, 6-25, 26-42, 43-44, 45-50, 51-57, 58-61, 62
    // and 63-64. A group that grows would run into the next one's first number.
    const std::vector<GrupoEmpresaPlaceholder> grupos{
        {"Razão Social",
         1,
         {"Código Empresa", "Código Estabelecimento", "Nome Empresa", "Nome Estabelecimento",
          "Nome Fantasia"}},
        {"Endereço",
         6,
         {"Logradouro Endereço",
          "Endereço",
          "Número Endereço",
          "Complemento Endereço",
          "Bairro",
          "Data Alteração Endereço",
          "Estado",
          "Nome Estado",
          "Código Município",
          "Nome do Município ",
          "Cep",
          "DDD Telefone",
          "Telefone",
          "DDD Fax",
          "Fax",
          "Caixa Postal",
          "Estado Caixa Postal",
          "Cep Caixa Postal",
          "E-mail",
          "Página Internet"}},
        {"Inscrições e Atividades",
         26,
         {"CNPJ/CPF/CNO", "Inscrição Federal", "Inscrição Estadual", "Inscrição Municipal", "Tipo Registro",
          "Número Registro", "Data Registro", "Observação Registro", "Código Atividade Federal",
          "Atividade Federal", "Código Natureza Jurídica", "Natureza Jurídica", "Código Atividade Estadual",
          "Atividade Estadual", "Data Inicio Atividades", "Código Atividade Municipal",
          "Atividade Municipal"}},
        {"Contabilidade", 43, {"Exercício Social Inicial", "Exercício Social Final"}},
        {"Contador Fiscal", 45, contador},
        {"Contador Responsável Federal", 51, responsavel},
        {"Sócio Responsável Federal", 58, {"Nome Sócio", "CNPJ/CPF", "Inscrição Federal", "Cargo"}},
        {"Enquadramento", 62, {"Enquadramento Junta Comercial"}},
        {"Sócios", 63, {"Capital Social", "Valor Nominal das Cotas"}}};
    MenuPlaceholder empresa{"Empresa", {}};
    for (const auto& grupo : grupos) {
        MenuPlaceholder sub{grupo.caption, {}};
        // In the address group, which starts at 6, "Estado" is at index 6 and gives
        // "@var(ctbEMP;12) - Estado".
        for (std::size_t i = 0; i < grupo.nomes.size(); ++i)
            sub.itens.push_back(
                {fmt::format("@var(ctbEMP;{}) - {}", grupo.primeiro + static_cast<int>(i), grupo.nomes[i]),
                 {}});
        empresa.itens.push_back(std::move(sub));
    }
    return empresa;
}

// The words between semicolons, such as nConta or nMesRef, are names for the user to replace with
// values; the balance placeholders take account, month, branch and year in that order. Items with
// an empty caption carry no placeholder and only part the groups. The entries' item goes at the
// end, so the others keep their positions.
MenuPlaceholder MenuContabeisPlaceholder(bool comLancamentos) {
    MenuPlaceholder contabeis{"Contábeis",
                              {{"@var(ctbSan;nConta;nMesRef;nFilial;nAno) - Valor Saldo Anterior", {}},
                               {"@var(ctbDeb;nConta;nMesRef;nFilial;nAno) - Valor Débito", {}},
                               {"@var(ctbCre;nConta;nMesRef;nFilial;nAno) - Valor Crédito", {}},
                               {"@var(ctbMov;nConta;nMesRef;nFilial;nAno) - Valor Movimentação", {}},
                               {"@var(ctbSat;nConta;nMesRef;nFilial;nAno) - Valor Saldo Atual", {}},
                               {"", {}},
                               {"@var(expr;nValor;+;nValor) - Expressões matemáticas", {}},
                               {"", {}},
                               {"@var(ctbClas;nConta) - Classificação", {}},
                               {"@var(ctbTipo;nConta) - Tipo Conta", {}},
                               {"@var(ctbDesc;nConta) - Descrição", {}},
                               {"@var(ctbDta;nMesRef) - Data entre Data Inicial e Data Final", {}}}};
    if (comLancamentos) {
        contabeis.itens.push_back({"", {}});
        contabeis.itens.push_back({"@var(ctbLan;nOrigem) - Lançamentos com a origem informada", {}});
    }
    return contabeis;
}

// The three active-partner items go in between the fixed first item and the rest, which therefore
// start at index 4 with them and at 1 without.
MenuPlaceholder MenuOutrasPlaceholder(bool comSociosAtivos) {
    MenuPlaceholder outras{"Outras", {{"@var(ctbSocios) - Sócios e Informações da Participação", {}}}};
    if (comSociosAtivos) {
        outras.itens.push_back({"@var(ctbSociosAtivos) - Sócios Ativos e Informações da Participação", {}});
        outras.itens.push_back({"@var(ctbSociosAtivosRelat) - Sócios Ativos", {}});
        outras.itens.push_back(
            {"@var(ctbSociosAtivosQuotaRelat) - Sócios Ativos e Quantidade de Quotas", {}});
    }
    for (const char* item :
         {"@var(ctbReplicacao;nClassif;nTipoValor;nMesRef;nFilial) - Replicar Contas Contábeis",
          "@var(ctbRelacTribEmpresa;nDataRef) - Relação Tributos Empresa",
          "@var(ctbRelacTribFilial;nDataRef;nFilial) - Relação Tributos Filial", "",
          "@var(durERedaRoderar;nDataRef) - Escrever Data por Extenso",
          "@var(devEVuzozoRidu;nValor;nCasas) - Formatar Valor com Zeros a Esquerda"})
        outras.itens.push_back({item, {}});
    return outras;
}

} // namespace

// The two flags test different things: every type but Formulas gets the active partners, while
// only EditorGeral gets the entries. A new type would have the partners and not the entries unless
// these tests change.
std::vector<MenuPlaceholder> MenusPlaceholder(TipoMenuPlaceholder tipo) {
    const bool editor = tipo != TipoMenuPlaceholder::Formulas;
    return {MenuEmpresaPlaceholder(), MenuContabeisPlaceholder(tipo == TipoMenuPlaceholder::EditorGeral),
            MenuOutrasPlaceholder(editor)};
}

} // namespace vorn
