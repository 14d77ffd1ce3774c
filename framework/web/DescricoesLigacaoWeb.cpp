#include "framework/web/DescricoesLigacaoWeb.h"

#include "framework/base/Texto.h"
#include "framework/data/CampoJson.h"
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
#include <string>
#include <vector>

namespace fw::web {
namespace {

// A field whose codes the grid describes: its lookup's key fields and the screen's fields that feed them,
// in the same order (the code last).
struct LigacaoDescrita {
    std::string campo;
    TnFieldDefinicao def;
    std::vector<std::string> chaves;
    std::vector<std::string> ligacao;
};

bool TemCampoVisivelDescricoes(TnClientDataSet& cds, std::string_view nome) {
    const auto* campo = cds.FindField(nome);
    return campo && campo->Visible();
}

std::vector<LigacaoDescrita> LigacoesDescritas(TnDMClientDataSet& tela) {
    const auto selecao = SepararCampos(tela.PegarVerificaSelecao());
    std::vector<LigacaoDescrita> ligacoes;
    for (const auto& declarado : tela.Declaracao().campos) {
        if (!TemCampoVisivelDescricoes(tela.CDS(), declarado.nome)) continue;
        if (std::any_of(selecao.begin(), selecao.end(),
                        [&](const std::string& s) { return MesmoTexto(s, declarado.nome); }))
            continue;
        auto def = ResolverDefinicao(declarado);
        if (def.classeConsulta.empty() || def.campoResultado.empty() || def.multiSelecao) continue;
        const auto resultados = SepararCampos(def.campoResultado);
        if (std::any_of(resultados.begin(), resultados.end(),
                        [&](const std::string& r) { return TemCampoVisivelDescricoes(tela.CDS(), r); }))
            continue;
        auto chaves = SepararCampos(def.camposChave);
        auto ligacao = SepararCampos(def.camposLigacao);
        if (chaves.empty() || ligacao.size() + 1 < chaves.size()) continue;
        // The link fields feed the lookup's leading keys; the code is the field's own, whatever its type's
        // link names last (CODIGOHISTCTBDEB is a CODIGOHISTCTB).
        ligacao.resize(chaves.size() - 1);
        ligacao.push_back(declarado.nome);
        if (std::any_of(ligacao.begin(), ligacao.end(),
                        [&](const std::string& c) { return !tela.CDS().FindField(c); }))
            continue;
        ligacoes.push_back({declarado.nome, std::move(def), std::move(chaves), std::move(ligacao)});
    }
    return ligacoes;
}

// The values of `campos` in the current row as the browser reads them; empty when one is null.
nlohmann::json ChaveDescricoes(TnClientDataSet& ds, const std::vector<std::string>& campos) {
    auto chave = nlohmann::json::array();
    for (const auto& nome : campos) {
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
    FiltroTela filtro;
    std::string alternativas;
    for (const auto& [textos, chave] : codigos) {
        FiltroTela uma{.texto = {}, .valores = filtro.valores};
        for (std::size_t i = 0; i < ligacao.chaves.size(); ++i)
            AdicionarCondicao(sessao, *consulta, uma, CampoDeclarado(*consulta, ligacao.chaves[i]),
                              OperadorFiltro::Igual, Variant(textos[i]));
        alternativas += (alternativas.empty() ? "(" : " OR (") + uma.texto + ")";
        filtro.valores = std::move(uma.valores);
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

} // namespace

std::vector<std::string> CamposDescritos(TnDMClientDataSet& tela) {
    std::vector<std::string> campos;
    for (const auto& ligacao : LigacoesDescritas(tela))
        campos.push_back(ligacao.campo);
    return campos;
}

nlohmann::json DescricoesLigacao(Sessao& sessao, TnDMClientDataSet& tela, std::size_t inicio,
                                 std::size_t limite) {
    auto json = nlohmann::json::object();
    if (!tela.CDS().Active()) return json;
    for (const auto& ligacao : LigacoesDescritas(tela)) {
        std::map<std::vector<std::string>, nlohmann::json> codigos;
        tela.CDS().ForEach(
            [&](TnClientDataSet& ds) {
                auto chave = ChaveDescricoes(ds, ligacao.ligacao);
                if (!chave.empty()) codigos.emplace(TextosDescricoes(ds, ligacao.ligacao), std::move(chave));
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

} // namespace fw::web
