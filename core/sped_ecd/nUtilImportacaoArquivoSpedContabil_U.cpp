#include "core/sped_ecd/nUtilImportacaoArquivoSpedContabil_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/TnField.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace vorn::ecd {
namespace {

bool SoDigitosUtilSpedContabil(std::string_view s) {
    return !s.empty() && s.size() <= 18 &&
           std::ranges::all_of(s, [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string TextoDoCampoUtilSpedContabil(fw::TnClientDataSet& ds, const std::string& campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string{} : f->AsString();
}

} // namespace

std::string NormalizarTexto(std::string_view texto, bool limpar) {
    auto t = fw::MaiusculaBR(fw::Trim(texto));
    if (!limpar) return t;
    t = fw::LimparString(fw::LimparAcentuacao(t),
                         fw::ClasseChar::Letras | fw::ClasseChar::Digitos | fw::ClasseChar::Brancos);
    std::string r;
    for (const char c : t) {
        const bool branco = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (branco && (r.empty() || r.back() == ' ')) continue;
        r += branco ? ' ' : c;
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

std::string MontarExpressao(std::string_view texto) {
    std::string r;
    for (const auto& palavra : fw::StrToStrArray(fw::Trim(texto), " ")) {
        const auto p = fw::Trim(palavra);
        if (p.empty()) continue;
        r += (r.empty() ? "" : "|") + fw::EscaparRegex(p);
    }
    return r;
}

TnRegexScore::TnRegexScore(std::string_view expressao) : FExpressaoPreparada(MontarExpressao(expressao)) {
    if (!FExpressaoPreparada.empty())
        FRegexSearch = std::make_unique<fw::Regex>(FExpressaoPreparada, fw::OpcaoRegex::IgnorarCaixa);
}

int TnRegexScore::Calcular(std::string_view texto) const {
    return FRegexSearch ? static_cast<int>(FRegexSearch->ContarOcorrencias(texto)) : 0;
}

int TnRegexScore::RegexCalcular(std::string_view expressao, std::string_view texto) {
    return TnRegexScore(expressao).Calcular(texto);
}

void TnRegexCdsHandler::SetCdsArquivo(fw::TnClientDataSet* cds) {
    FCdsArquivo = cds;
    indexado_ = false;
}

void TnRegexCdsHandler::Indexar() {
    if (indexado_) return;
    contas_.clear();
    analiticas_.clear();
    porDescricao_.clear();
    trigramas_.clear();
    comprimentos_.clear();
    if (FCdsArquivo == nullptr) throw fw::ENError("Contas do arquivo não informadas.");
    auto& ds = *FCdsArquivo;
    const auto bm = ds.GetBookmark();
    std::set<std::size_t> comprimentos;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ContaIndexada c{.registro = TextoDoCampoUtilSpedContabil(ds, NomeFieldRegistro),
                        .data = TextoDoCampoUtilSpedContabil(ds, NomeFieldData),
                        .natureza = TextoDoCampoUtilSpedContabil(ds, NomeFieldNatureza),
                        .tipo = fw::MaiusculaBR(fw::Trim(TextoDoCampoUtilSpedContabil(ds, NomeFieldTipo))),
                        .nivel = TextoDoCampoUtilSpedContabil(ds, NomeFieldNivel),
                        .codigo = TextoDoCampoUtilSpedContabil(ds, NomeFieldClassificacao),
                        .superior = TextoDoCampoUtilSpedContabil(ds, NomeFieldClassificacaoAnt),
                        .aglutinacao = TextoDoCampoUtilSpedContabil(ds, NomeFieldClassificacaoAgl),
                        .descricao = TextoDoCampoUtilSpedContabil(ds, NomeFieldDescricao)};
        c.limpa = NormalizarTexto(c.descricao, true);
        c.igual = NormalizarTexto(c.descricao, false);
        const auto i = contas_.size();
        if (c.tipo == "A" && !c.limpa.empty()) {
            analiticas_.push_back(i);
            porDescricao_[c.limpa].push_back(i);
            comprimentos.insert(c.limpa.size());
            std::set<std::string_view> vistos;
            for (std::size_t p = 0; p + 3 <= c.limpa.size(); ++p)
                if (vistos.insert(std::string_view(c.limpa).substr(p, 3)).second)
                    trigramas_[c.limpa.substr(p, 3)].push_back(i);
        } else if (c.tipo == "A") {
            analiticas_.push_back(i);
        }
        contas_.push_back(std::move(c));
    }
    if (bm.Valido()) ds.GotoBookmark(bm);
    comprimentos_.assign(comprimentos.begin(), comprimentos.end());
    indexado_ = true;
}

std::unique_ptr<fw::TnClientDataSet> TnRegexCdsHandler::NovoResultado(bool aglutinacao,
                                                                      bool ordenacao) const {
    auto ds = std::make_unique<fw::TnClientDataSet>("FCdsSemelhantes");
    if (ordenacao) ds->AddField("ORDENACAO", fw::TipoCampo::Float);
    ds->AddField("REGISTRO", fw::TipoCampo::String, 10);
    ds->AddField("DATA", fw::TipoCampo::String, 20);
    ds->AddField("NATUREZA", fw::TipoCampo::String, 10);
    ds->AddField("TIPO", fw::TipoCampo::String, 1);
    ds->AddField("NIVEL", fw::TipoCampo::String, 5);
    ds->AddField("CLASSIFICACAO", fw::TipoCampo::String, 300);
    ds->AddField("CLASSIFICACAOANT", fw::TipoCampo::String, 300);
    if (aglutinacao) ds->AddField("CLASSIFICACAOAGL", fw::TipoCampo::String, 300);
    ds->AddField("DESCRICAO", fw::TipoCampo::String, 300);
    ds->CreateDataSet();
    return ds;
}

void TnRegexCdsHandler::Acrescentar(fw::TnClientDataSet& ds, const ContaIndexada& c, bool aglutinacao) const {
    ds.Append();
    ds.FieldByName("REGISTRO").SetValue(fw::Variant(c.registro));
    ds.FieldByName("DATA").SetValue(fw::Variant(c.data));
    ds.FieldByName("NATUREZA").SetValue(fw::Variant(c.natureza));
    ds.FieldByName("TIPO").SetValue(fw::Variant(c.tipo));
    ds.FieldByName("NIVEL").SetValue(fw::Variant(c.nivel));
    ds.FieldByName("CLASSIFICACAO").SetValue(fw::Variant(c.codigo));
    ds.FieldByName("CLASSIFICACAOANT").SetValue(fw::Variant(c.superior));
    if (aglutinacao) ds.FieldByName("CLASSIFICACAOAGL").SetValue(fw::Variant(c.aglutinacao));
    ds.FieldByName("DESCRICAO").SetValue(fw::Variant(c.descricao));
    ds.Post();
}

std::unique_ptr<fw::TnClientDataSet>
TnRegexCdsHandler::GetContasAnaliticasIdenticas(std::string_view descrContaPlanoEspec) {
    Indexar();
    auto resultado = NovoResultado(true, false);
    const auto a = NormalizarTexto(descrContaPlanoEspec, true);
    if (a.empty()) return resultado;
    std::set<std::size_t> achadas;
    // File descriptions held in the account's: every piece of it of a length some description has.
    for (const auto n : comprimentos_) {
        if (n > a.size()) break;
        for (std::size_t p = 0; p + n <= a.size(); ++p)
            if (const auto it = porDescricao_.find(std::string_view(a).substr(p, n));
                it != porDescricao_.end())
                achadas.insert(it->second.begin(), it->second.end());
    }
    // File descriptions holding the account's: those that hold its rarest three bytes.
    const std::vector<std::size_t>* candidatas = &analiticas_;
    for (std::size_t p = 0; p + 3 <= a.size(); ++p) {
        const auto it = trigramas_.find(std::string_view(a).substr(p, 3));
        if (it == trigramas_.end()) {
            candidatas = nullptr;
            break;
        }
        if (candidatas == &analiticas_ || it->second.size() < candidatas->size()) candidatas = &it->second;
    }
    if (candidatas)
        for (const auto i : *candidatas)
            if (contas_[i].limpa.size() > a.size() && contas_[i].limpa.find(a) != std::string::npos)
                achadas.insert(i);
    std::map<std::string, std::size_t> porCodigo;
    for (const auto i : achadas)
        porCodigo.try_emplace(contas_[i].codigo, i);
    for (const auto& [codigo, i] : porCodigo)
        Acrescentar(*resultado, contas_[i], true);
    resultado->SetIndexFieldNames("CLASSIFICACAO");
    resultado->First();
    return resultado;
}

std::unique_ptr<fw::TnClientDataSet>
TnRegexCdsHandler::GetContasSemelhantes(std::string_view descrContaPlanoEspec) {
    Indexar();
    const TnRegexScore score(descrContaPlanoEspec);
    auto resultado = NovoResultado(false, false);
    std::map<std::string, std::size_t> sinteticas;
    for (std::size_t i = 0; i < contas_.size(); ++i)
        if (contas_[i].tipo == "S") sinteticas.try_emplace(contas_[i].codigo, i);
    std::map<std::string, std::size_t> porCodigo;
    for (const auto i : analiticas_) {
        if (score.Calcular(contas_[i].descricao) <= 0) continue;
        porCodigo.try_emplace(contas_[i].codigo, i);
        std::set<std::string> caminho;
        for (auto sup = sinteticas.find(contas_[i].superior);
             sup != sinteticas.end() && caminho.insert(sup->first).second;
             sup = sinteticas.find(contas_[sup->second].superior))
            porCodigo.try_emplace(sup->first, sup->second);
    }
    for (const auto& [codigo, i] : porCodigo)
        Acrescentar(*resultado, contas_[i], false);
    resultado->SetIndexFieldNames("CLASSIFICACAO");
    resultado->First();
    return resultado;
}

std::vector<std::string> TnRegexCdsHandler::GetOcorrenciaUnica(std::string_view descrContaPlanoEspec) {
    Indexar();
    const auto procurada = NormalizarTexto(descrContaPlanoEspec, false);
    std::vector<std::string> r;
    for (const auto i : analiticas_) {
        const auto& c = contas_[i];
        if (c.igual != procurada) continue;
        if (!r.empty()) return {};
        r = {c.tipo, c.codigo, c.descricao, c.aglutinacao};
    }
    return r;
}

std::unique_ptr<fw::TnClientDataSet> TnRegexCdsHandler::GetContasOrdenadas() {
    Indexar();
    auto resultado = NovoResultado(false, true);
    std::set<std::string> vistos;
    bool porTexto = false;
    for (const auto& c : contas_) {
        if (!vistos.insert(c.codigo).second) continue;
        std::string semPontos = c.codigo;
        std::erase(semPontos, '.');
        porTexto = porTexto || c.codigo.find('.') != std::string::npos;
        Acrescentar(*resultado, c, false);
        resultado->Edit();
        resultado->FieldByName("ORDENACAO")
            .SetValue(fw::Variant(SoDigitosUtilSpedContabil(semPontos) ? std::stod(semPontos) : 0.0));
        resultado->Post();
    }
    resultado->SetIndexFieldNames(porTexto ? "CLASSIFICACAO;CLASSIFICACAOANT;NIVEL"
                                           : "ORDENACAO;CLASSIFICACAOANT;NIVEL");
    resultado->First();
    return resultado;
}

} // namespace vorn::ecd
