#include "framework/web/DescricoesLigacaoWeb.h"

#include "framework/base/Texto.h"
#include "framework/data/CampoJson.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw::web {
namespace {

// A field whose codes the grid describes: its lookup's key fields and the grid's fields that feed them,
// in the same order (the code last); a leading one the rows lack takes the run's selected value (`fixos`,
// by field, as text), the same for every row.
struct LigacaoDescrita {
    std::string campo;
    TnFieldDefinicao def;
    std::vector<std::string> chaves;
    std::vector<std::string> ligacao;
    std::map<std::string, std::string> fixos;

    bool Fixo(const std::string& nome) const { return fixos.count(MaiusculaBR(nome)) > 0; }
};

bool TemCampoVisivelDescricoes(TnClientDataSet& cds, std::string_view nome) {
    const auto* campo = cds.FindField(nome);
    return campo && campo->Visible();
}

bool NaSelecaoDescricoes(const std::vector<std::string>& selecao, std::string_view nome) {
    return std::any_of(selecao.begin(), selecao.end(),
                       [&](const std::string& s) { return MesmoTexto(s, nome); });
}

bool NaSelecaoDescricoes(const SelecaoResultado& selecao, std::string_view nome) {
    return std::any_of(selecao.begin(), selecao.end(),
                       [&](const auto& s) { return MesmoTexto(s.first, nome); });
}

// The field `nome` of `ds` described by its type `def`, its lookup's leading keys fed by `ligacao` (the code
// last, whatever it names); none when the dataset shows the description itself or lacks a link field.
std::optional<LigacaoDescrita> LigacaoDoCampo(TnClientDataSet& ds, const std::string& nome,
                                              TnFieldDefinicao def, std::vector<std::string> ligacao,
                                              const SelecaoResultado& selecao = {}) {
    if (def.classeConsulta.empty() || def.campoResultado.empty() || def.multiSelecao) return std::nullopt;
    const auto resultados = SepararCampos(def.campoResultado);
    if (std::any_of(resultados.begin(), resultados.end(),
                    [&](const std::string& r) { return TemCampoVisivelDescricoes(ds, r); }))
        return std::nullopt;
    auto chaves = SepararCampos(def.camposChave);
    if (chaves.empty() || ligacao.size() + 1 < chaves.size()) return std::nullopt;
    // The link fields feed the lookup's leading keys; the code is the field's own, whatever its type's
    // link names last (CODIGOHISTCTBDEB is a CODIGOHISTCTB).
    ligacao.resize(chaves.size() - 1);
    ligacao.push_back(nome);
    std::map<std::string, std::string> fixos;
    for (std::size_t i = 0; i + 1 < ligacao.size(); ++i) {
        if (ds.FindField(ligacao[i])) continue;
        const auto it = std::find_if(selecao.begin(), selecao.end(),
                                     [&](const auto& s) { return MesmoTexto(s.first, ligacao[i]); });
        if (it == selecao.end() || it->second.IsNull()) return std::nullopt;
        fixos[MaiusculaBR(ligacao[i])] = it->second.AsString();
    }
    if (!ds.FindField(nome)) return std::nullopt;
    return LigacaoDescrita{nome, std::move(def), std::move(chaves), std::move(ligacao), std::move(fixos)};
}

std::vector<LigacaoDescrita> LigacoesDescritas(TnDMClientDataSet& tela) {
    const auto selecao = SepararCampos(tela.PegarVerificaSelecao());
    std::vector<LigacaoDescrita> ligacoes;
    for (const auto& declarado : tela.Declaracao().campos) {
        if (!TemCampoVisivelDescricoes(tela.CDS(), declarado.nome) ||
            NaSelecaoDescricoes(selecao, declarado.nome))
            continue;
        auto def = ResolverDefinicao(declarado);
        auto ligacao = SepararCampos(def.camposLigacao);
        if (auto descrita = LigacaoDoCampo(tela.CDS(), declarado.nome, std::move(def), std::move(ligacao)))
            ligacoes.push_back(std::move(*descrita));
    }
    return ligacoes;
}

// A result's declared fields: the type each names, else the one named like it; the leading link fields
// the field declares, else its type's.
std::vector<LigacaoDescrita> LigacoesDescritas(TnClientDataSet& ds, const std::vector<CampoResultado>& campos,
                                               const SelecaoResultado& selecao) {
    std::vector<LigacaoDescrita> ligacoes;
    for (const auto& campo : campos) {
        if (!TemCampoVisivelDescricoes(ds, campo.nome) || NaSelecaoDescricoes(selecao, campo.nome)) continue;
        auto def = AcharDefinicao(campo.dicionario.empty() ? campo.nome : campo.dicionario);
        if (!def) continue;
        auto ligacao = SepararCampos(campo.camposLigacao.empty() ? def->camposLigacao : campo.camposLigacao);
        if (auto descrita = LigacaoDoCampo(ds, campo.nome, std::move(*def), std::move(ligacao), selecao))
            ligacoes.push_back(std::move(*descrita));
    }
    return ligacoes;
}

// The values of the row's link fields in the current row as the browser reads them; empty when one is null.
nlohmann::json ChaveDescricoes(TnClientDataSet& ds, const LigacaoDescrita& ligacao) {
    auto chave = nlohmann::json::array();
    for (const auto& nome : ligacao.ligacao) {
        if (ligacao.Fixo(nome)) continue;
        const auto& campo = ds.FieldByName(nome);
        if (campo.IsNull()) return nlohmann::json::array();
        chave.push_back(CampoParaJson(campo));
    }
    return chave;
}

// Texts of the values, the form the screen's row and the lookup's row compare by.
std::vector<std::string> TextosDescricoes(TnClientDataSet& ds, const std::vector<std::string>& campos) {
    std::vector<std::string> textos;
    for (const auto& nome : campos)
        textos.push_back(ds.FieldByName(nome).AsString());
    return textos;
}

// The texts of the row's link values, the selected ones included.
std::vector<std::string> TextosDaLinhaDescricoes(TnClientDataSet& ds, const LigacaoDescrita& ligacao) {
    std::vector<std::string> textos;
    for (const auto& nome : ligacao.ligacao)
        textos.push_back(ligacao.Fixo(nome) ? ligacao.fixos.at(MaiusculaBR(nome))
                                            : ds.FieldByName(nome).AsString());
    return textos;
}

// One read of the lookup for every code of the page: each row's key fields equal, the codes OR-ed.
nlohmann::json DescreverCodigos(Sessao& sessao, const LigacaoDescrita& ligacao,
                                const std::map<std::vector<std::string>, nlohmann::json>& codigos) {
    const auto descritor = CopiarClasse(ligacao.def.classeConsulta);
    if (!descritor || !ClassePermitida(sessao, descritor->nome)) return nullptr;
    auto dm = sessao.Servico<Instancias>().CriarDMNovo(descritor->nome);
    auto* consulta = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!consulta) return nullptr;
    // The row's own company names the register's rows, whichever company the session has selected.
    consulta->SetVerificaSelecaoManual("");
    // The codes grouped by their leading keys (the page's company, most often one): each group's keys once,
    // its codes OR-ed, which keeps the query short.
    std::map<std::vector<std::string>, std::vector<std::string>> porChaves;
    for (const auto& [textos, chave] : codigos)
        porChaves[{textos.begin(), textos.end() - 1}].push_back(textos.back());
    const auto& campoCodigo = CampoDeclarado(*consulta, ligacao.chaves.back());
    FiltroTela filtro;
    std::string alternativas;
    for (const auto& [lideres, codigosDoGrupo] : porChaves) {
        FiltroTela grupo{.texto = {}, .valores = std::move(filtro.valores)};
        for (std::size_t i = 0; i < lideres.size(); ++i)
            AdicionarCondicao(sessao, *consulta, grupo, CampoDeclarado(*consulta, ligacao.chaves[i]),
                              OperadorFiltro::Igual, Variant(lideres[i]));
        std::string codigosOu;
        for (const auto& codigo : codigosDoGrupo) {
            FiltroTela um{.texto = {}, .valores = std::move(grupo.valores)};
            AdicionarCondicao(sessao, *consulta, um, campoCodigo, OperadorFiltro::Igual, Variant(codigo));
            codigosOu += (codigosOu.empty() ? "" : " OR ") + um.texto;
            grupo.valores = std::move(um.valores);
        }
        grupo.texto += (grupo.texto.empty() ? "(" : " AND (") + codigosOu + ")";
        alternativas += (alternativas.empty() ? "(" : " OR (") + grupo.texto + ")";
        filtro.valores = std::move(grupo.valores);
    }
    filtro.texto = "(" + alternativas + ")";
    consulta->LerPagina(filtro.texto, filtro.valores, {}, 0, static_cast<std::int64_t>(codigos.size()));
    // The description may be made of several fields ("ClassifConta;DescrConta"), read in that order.
    std::vector<const TnField*> resultados;
    for (const auto& nome : SepararCampos(ligacao.def.campoResultado)) {
        const auto* campo = consulta->CDS().FindField(nome);
        if (!campo) return nullptr;
        resultados.push_back(campo);
    }
    auto descricoes = nlohmann::json::object();
    consulta->CDS().ForEach([&](TnClientDataSet& ds) {
        const auto it = codigos.find(TextosDescricoes(ds, ligacao.chaves));
        if (it == codigos.end()) return;
        std::string texto;
        for (const auto* campo : resultados)
            if (const auto parte = Trim(campo->DisplayText()); !parte.empty())
                texto += (texto.empty() ? "" : " - ") + parte;
        if (!texto.empty()) descricoes[it->second.dump()] = texto;
    });
    return descricoes;
}

// The descriptions of the codes of the rows `inicio`..`inicio + limite`, one lookup read per field.
nlohmann::json DescreverPagina(Sessao& sessao, TnClientDataSet& ds,
                               const std::vector<LigacaoDescrita>& ligacoes, std::size_t inicio,
                               std::size_t limite) {
    auto json = nlohmann::json::object();
    for (const auto& ligacao : ligacoes) {
        std::map<std::vector<std::string>, nlohmann::json> codigos;
        ds.ForEach(
            [&](TnClientDataSet& linha) {
                auto chave = ChaveDescricoes(linha, ligacao);
                if (!chave.empty())
                    codigos.emplace(TextosDaLinhaDescricoes(linha, ligacao), std::move(chave));
            },
            inicio, limite);
        if (codigos.empty()) continue;
        try {
            if (auto descricoes = DescreverCodigos(sessao, ligacao, codigos); !descricoes.empty())
                json[ligacao.campo] = std::move(descricoes);
        } catch (const ENError&) {
            // A code the lookup cannot take (a company the user does not see): the grid shows the codes.
        }
    }
    return json;
}

} // namespace

std::vector<std::string> CamposDescritos(TnDMClientDataSet& tela) {
    std::vector<std::string> campos;
    for (const auto& ligacao : LigacoesDescritas(tela))
        campos.push_back(ligacao.campo);
    return campos;
}

nlohmann::json DescricoesLigacao(Sessao& sessao, TnDMClientDataSet& tela, std::size_t inicio,
                                 std::size_t limite) {
    if (!tela.CDS().Active()) return nlohmann::json::object();
    return DescreverPagina(sessao, tela.CDS(), LigacoesDescritas(tela), inicio, limite);
}

void AcrescentarDescricoesResultado(Sessao& sessao, TnClientDataSet& ds,
                                    const std::vector<CampoResultado>& campos,
                                    const SelecaoResultado& selecao, std::size_t offset,
                                    nlohmann::json& pagina) {
    if (!ds.Active() || !pagina.contains("campos")) return;
    const auto ligacoes = LigacoesDescritas(ds, campos, selecao);
    if (ligacoes.empty()) return;
    for (auto& campo : pagina["campos"]) {
        const auto nome = campo.value("nome", std::string());
        const auto it = std::find_if(ligacoes.begin(), ligacoes.end(),
                                     [&](const LigacaoDescrita& l) { return MesmoTexto(l.campo, nome); });
        if (it == ligacoes.end()) continue;
        campo["comDescricao"] = true;
        auto chave = nlohmann::json::array();
        for (const auto& l : it->ligacao)
            if (!it->Fixo(l)) chave.push_back(l);
        campo["ligacao"] = std::move(chave);
    }
    const auto linhas = pagina.contains("linhas") ? pagina["linhas"].size() : std::size_t{0};
    if (auto descricoes = DescreverPagina(sessao, ds, ligacoes, offset, linhas); !descricoes.empty())
        pagina["descricoes"] = std::move(descricoes);
}

} // namespace fw::web
