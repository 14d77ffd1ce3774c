/*
 * Gives each account of the file's tree a classification that fits the company's group masks, and
 * writes it to the working dataset. The wizard, dataset and tree must be set before Gerar; Grupos
 * is optional, and without it Gerar reads masks and natures from the database. Gerar picks a group
 * number for each top account and ClassificarGrupo numbers the branch below it. Tree nodes carry
 * only bookmarks, so account data is read and written by moving the dataset to each node's row.
 */
#include "core/sped_ecd/VornImportacaoECDGerarArvoreClassificacao_U.h"

#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"
#include "core/sped_ecd/VornImportacaoECD_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/dm/IWizard.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorn::ecd {

IGerarArvoreClassificacao&
TVornImportacaoECDGerarArvoreClassificacao::WizardControl(fw::IWizardControl& controle) {
    FWizardControl = &controle;
    return *this;
}

IGerarArvoreClassificacao& TVornImportacaoECDGerarArvoreClassificacao::DataSet(fw::TnClientDataSet& ds) {
    FClientDataSet = &ds;
    return *this;
}

IGerarArvoreClassificacao& TVornImportacaoECDGerarArvoreClassificacao::Arvore(const NoArvoreECD& raiz) {
    // The tree and its nodes are not copied and must live until Gerar ends. The root is only a
    // container: classification starts at its children.
    FArvorePlanoConta = &raiz;
    return *this;
}

IGerarArvoreClassificacao&
TVornImportacaoECDGerarArvoreClassificacao::Grupos(const std::array<std::string, 9>& mascaras,
                                                   const std::array<int, 9>& naturezas) {
    FMascGrupo = mascaras;
    FNaturGrupo = naturezas;
    return *this;
}

void TVornImportacaoECDGerarArvoreClassificacao::ErroMascara(const std::string& detalhe) const {
    // Without a wizard, or with any option but 1, the message names I050.
    const auto registro =
        FWizardControl && fw::InteiroOuZero(FWizardControl->GetParametro("pDefinirMascara")) == 1 ? "I052"
                                                                                                  : "I050";
    throw fw::ENError(
        fmt::format("Não foi possível localizar no arquivo, informações suficientes nos registros {}, "
                    "para padronização de máscaras. Favor selecionar outra forma de importação no "
                    "parâmetro \"Definir máscara\" ou verificar arquivo.{}",
                    registro, detalhe));
}

namespace {

// The levels of the deepest branch under the node, the node's own included.
std::size_t ProfundidadeArvoreClassificacao(const NoArvoreECD& no) {
    std::size_t maior = 0;
    // Each entry carries its own level, starting at 1: a node without children gives 1, and one
    // with children and grandchildren gives 3.
    std::vector<std::pair<const NoArvoreECD*, std::size_t>> pilha{{&no, 1}};
    while (!pilha.empty()) {
        const auto [atual, nivel] = pilha.back();
        pilha.pop_back();
        maior = std::max(maior, nivel);
        for (const auto* filho : atual->Itens)
            pilha.emplace_back(filho, nivel + 1);
    }
    return maior;
}

} // namespace

void TVornImportacaoECDGerarArvoreClassificacao::Gerar() {
    if (!FWizardControl || !FClientDataSet || !FArvorePlanoConta)
        throw fw::ENError("Classificação da importação ECD sem assistente, dados ou árvore.");
    // Masks given through Grupos, or loaded by an earlier Gerar, are kept. A company without
    // configuration gets nine empty masks, so the error comes from ClassificarGrupo when the first
    // group needs one.
    if (!FMascGrupo) {
        auto& con = fw::SessaoAtual().GetConexao();
        const int empresa = fw::InteiroOuZero(FWizardControl->GetParametro("pCodigoEmpresa"));
        FMascGrupo =
            TnImpECDFuncoes::GetMascaraPlanoEspec(con, empresa).value_or(std::array<std::string, 9>{});
        FNaturGrupo = TnImpECDFuncoes::GetNaturezaGrupos(con, empresa);
    }
    auto& ds = *FClientDataSet;
    const fw::PosicaoPreservada posicao(ds);
    int proximoGrupo = 3;
    for (const auto* no : FArvorePlanoConta->Itens) {
        ds.GotoBookmark(no->Linha);
        // A top node that is not a level 1 account with Ind_Cta "1" is skipped with its whole
        // branch and uses up no group number.
        if (ds.FieldByName("Nivel").AsFloat() != 1 || ds.FieldByName("Ind_Cta").AsString() != "1") continue;
        const auto nome = fw::LimparAcentuacao(fw::MaiusculaBR(fw::Trim(ds.FieldByName("Cta").AsString())));
        // The counter moves only for other names: Ativo, Passivo, Receitas and Despesas become 1,
        // 2, 3 and 4, in whatever order the first two come. An eighth other name would get 10,
        // which ClassificarGrupo refuses.
        const int grupo = nome == "ATIVO" ? 1 : nome == "PASSIVO" ? 2 : proximoGrupo++;
        ClassificarGrupo(grupo, *no);
    }
}

void TVornImportacaoECDGerarArvoreClassificacao::ClassificarGrupo(int grupo, const NoArvoreECD& no) {
    if (grupo < 1 || grupo > 9) ErroMascara();
    const auto& mascara = (*FMascGrupo)[static_cast<std::size_t>(grupo - 1)];
    if (fw::Trim(mascara).empty()) ErroMascara();
    const auto segmentos = fw::StrToStrArray(fw::Trim(mascara), ".");
    const int natureza = (*FNaturGrupo)[static_cast<std::size_t>(grupo - 1)];
    auto& ds = *FClientDataSet;
    // Depth first without recursion: a file may nest its accounts deeply.
    std::vector<std::pair<const NoArvoreECD*, std::string>> pilha{{&no, std::to_string(grupo)}};
    while (!pilha.empty()) {
        // The entry is moved out before pop_back destroys it.
        auto [atual, classificacao] = std::move(pilha.back());
        pilha.pop_back();
        ds.GotoBookmark(atual->Linha);
        ds.Edit();
        ds.FieldByName("Classificacao").SetValue(fw::Variant(classificacao));
        ds.FieldByName("NaturezaConta").SetValue(fw::Variant(natureza));
        ds.FieldByName("Operacao").SetValue(fw::Variant(1));
        ds.Post();
        // An account without children needs no further segment, so it may sit on the mask's last
        // level.
        if (atual->Itens.empty()) continue;
        // This is the mask index of the children's segment. For "1.01" it is 2: mask "9.99.999"
        // gives width 3 and a first child "1.01.001", while "9.99" has no such segment and raises
        // the error. If those children have none of their own, the depth is 2 and the message asks
        // for 2 - 1 + 2 = 3 levels.
        const auto nivel = fw::ContarQtdeChar(classificacao, '.') + 1;
        // What the user needs to set the mask: the account whose accounts do not fit, their level, and the
        // segments the group's mask would need.
        if (nivel >= segmentos.size())
            ErroMascara(fmt::format(" A conta {} do arquivo tem contas no nível {}, e a máscara do grupo {} "
                                    "(\"{}\") tem {} níveis: o plano do arquivo precisa de {}.",
                                    fw::Trim(ds.FieldByName("Cod_Cta").AsString()), nivel + 1, grupo,
                                    fw::Trim(mascara), segmentos.size(),
                                    nivel - 1 + ProfundidadeArvoreClassificacao(*atual)));
        const auto largura = segmentos[nivel].size();
        // Pushed from last to first so that the first child is popped first. The number comes from
        // the position in Itens, not from the order of visits, and testing before the decrement
        // keeps the unsigned index from wrapping below 0.
        for (std::size_t i = atual->Itens.size(); i-- > 0;)
            pilha.emplace_back(atual->Itens[i],
                               classificacao + "." +
                                   fw::PreencherEsquerda(std::to_string(i + 1), largura, '0'));
    }
}

} // namespace vorn::ecd
