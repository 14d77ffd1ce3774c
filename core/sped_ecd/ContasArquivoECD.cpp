#include "core/sped_ecd/ContasArquivoECD.h"

#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/VornECDRegIFactory.h"
#include "framework/accounting/ContasNovasPlanoEspec.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/EstatisticasPlanejador.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <set>

namespace vorn::ecd {
namespace {

using fw::Variant;

// The previous-chart column holds numbers: a file code of digits only can name
// one.
std::optional<std::int64_t> CodigoNumericoContasECD(const std::string& codigo) {
    if (codigo.empty() || codigo.size() > 18 ||
        !std::ranges::all_of(codigo, [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(codigo);
}

struct ContaPlanoAnteriorECD {
    std::int64_t conta = 0;
    std::string classificacao;
    int natureza = 1;
};

// The company account, classification and nature of each previous-chart account
// of the establishment.
std::map<std::int64_t, ContaPlanoAnteriorECD> PlanoAnteriorContasECD(fw::Conexao& con, int empresa,
                                                                     int estab) {
    const auto linhas = fw::ExecutarSQLRO(con,
                                          "SELECT PA.CONTACTBANTERIOR, P.CONTACTB, "
                                          "P.CLASSIFCONTA, P.NATURSALDO FROM PLANOESPEC P JOIN "
                                          "PLANOESPECPLANOANTERIOR PA ON PA.CODIGOEMPRESA = "
                                          "P.CODIGOEMPRESA AND PA.CONTACTB = P.CONTACTB "
                                          "WHERE P.CODIGOEMPRESA = :pCodigoEmpresa AND "
                                          "PA.CODIGOESTAB = :pCodigoEstab "
                                          "AND PA.CONTACTBANTERIOR IS NOT NULL ORDER BY "
                                          "PA.CONTACTBANTERIOR, PA.CONTACTB",
                                          {Variant(empresa), Variant(estab)});
    std::map<std::int64_t, ContaPlanoAnteriorECD> plano;
    for (std::size_t i = 0; i < linhas->RecordCount(); ++i)
        plano.try_emplace(linhas->Valor(i, 0).AsInt64(),
                          ContaPlanoAnteriorECD{
                              linhas->Valor(i, 1).AsInt64(), linhas->Valor(i, 2).AsString(),
                              linhas->Valor(i, 3).IsNull() || linhas->Valor(i, 3).AsInt64() >= 0 ? 1 : -1});
    return plano;
}

// Depth first from the accounts without a superior, children in file order; a
// loop of superiors is left out of the walk and its accounts go last with the
// unplaced ones.
std::vector<ContaArquivoECD> EmOrdemDaArvoreECD(std::vector<ContaArquivoECD> lidas) {
    std::map<std::string, std::vector<std::size_t>> filhos;
    std::set<std::string> codigos;
    for (const auto& c : lidas)
        codigos.insert(c.codigo);
    std::vector<std::size_t> raizes;
    for (std::size_t i = 0; i < lidas.size(); ++i) {
        if (lidas[i].superior.empty())
            raizes.push_back(i);
        else if (codigos.contains(lidas[i].superior))
            filhos[lidas[i].superior].push_back(i);
    }
    std::vector<ContaArquivoECD> ordem;
    std::vector<bool> posta(lidas.size(), false);
    std::function<void(std::size_t)> visitar = [&](std::size_t i) {
        if (posta[i]) return;
        posta[i] = true;
        ordem.push_back(lidas[i]);
        if (const auto it = filhos.find(lidas[i].codigo); it != filhos.end())
            for (const auto f : it->second)
                visitar(f);
    };
    for (const auto r : raizes)
        visitar(r);
    for (std::size_t i = 0; i < lidas.size(); ++i)
        if (!posta[i]) ordem.push_back(std::move(lidas[i]));
    return ordem;
}

const ContaArquivoECD* SuperiorDaContaECD(const std::vector<ContaArquivoECD>& contas,
                                          const ContaArquivoECD& c) {
    if (c.superior.empty()) return nullptr;
    const auto it = std::ranges::find(contas, c.superior, &ContaArquivoECD::codigo);
    return it == contas.end() ? nullptr : &*it;
}

std::vector<std::string> SegmentosECD(const std::string& classificacao) {
    return fw::StrToStrArray(classificacao, ".");
}

std::string MascaraGrupoECD(const std::vector<std::string>& segmentos) {
    std::string r;
    for (const auto& s : segmentos)
        r += (r.empty() ? "" : ".") + s;
    return r;
}

std::string ComZerosECD(std::int64_t numero, std::size_t largura) {
    return fmt::format("{:0{}}", numero, largura);
}

// The mask and nature of a chart group from the company's configuration.
struct GrupoPlanoECD {
    std::vector<std::string> mascara;
    int natureza = 1;
};

std::optional<GrupoPlanoECD> GrupoDoPlanoECD(fw::Conexao& con, int empresa, int grupo) {
    static const std::array<const char*, 9> kConsultas{
        "SELECT MASCGRUPO1, NATURGRUPO1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO2, NATURGRUPO2 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO3, NATURGRUPO3 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO4, NATURGRUPO4 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO5, NATURGRUPO5 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO6, NATURGRUPO6 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO7, NATURGRUPO7 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO8, NATURGRUPO8 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa",
        "SELECT MASCGRUPO9, NATURGRUPO9 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = "
        ":pCodigoEmpresa"};
    if (grupo < 1 || grupo > 9) return std::nullopt;
    const auto cfg =
        fw::ExecutarSQLRO(con, kConsultas[static_cast<std::size_t>(grupo - 1)], {Variant(empresa)});
    if (cfg->RecordCount() == 0) return std::nullopt;
    const auto mascara = cfg->Valor(0, 0).IsNull() ? std::string{} : fw::Trim(cfg->Valor(0, 0).AsString());
    return GrupoPlanoECD{mascara.empty() ? std::vector<std::string>{} : SegmentosECD(mascara),
                         cfg->Valor(0, 1).IsNull() || cfg->Valor(0, 1).AsInt64() >= 0 ? 1 : -1};
}

fw::PtrDM PlanoDeContasECD() {
    auto modulo = fw::CriarDMNovo("TVornDMPlanoEspec");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    dm.SetPodeConfigurarVisual(false);
    dm.SetImportacao(true);
    dm.SetVerificaSelecaoManual("");
    dm.FetchRegistros("1 = 0");
    return modulo;
}

fw::Variant ApelidoDaContaECD(const ContaArquivoECD& c) {
    const auto apelido = fw::SugerirApelido(c.descricao, 10);
    return apelido.empty() ? Variant() : Variant(apelido);
}

std::string CortadoECD(const std::string& texto, std::size_t n, const char* vazio) {
    return texto.empty() ? std::string(vazio) : fw::CortarUTF8(texto, n);
}

} // namespace

std::vector<ContaArquivoECD> CarregarContasArquivoECD(TnConfigImpECD base, fw::Conexao& con) {
    const auto plano = PlanoAnteriorContasECD(con, base.CodigoEmpresa, base.CodigoEstab);
    std::vector<ContaArquivoECD> lidas;
    std::map<std::string, std::size_t> indices;
    base.SomenteRegistroI050 = true;
    base.NaoGravarObjetos = true;
    base.conexao = &con;
    base.OnCarregarI050 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        const TMapRegistroI050 linha(registro);
        ContaArquivoECD c{.codigo = linha.COD_CTA.AsString(),
                          .superior = linha.COD_CTA_SUP.AsString(),
                          .descricao = linha.CTA.AsString(),
                          .nivel = static_cast<int>(fw::InteiroOuZero(linha.NIVEL.AsString())),
                          .sintetica = linha.IND_CTA.AsString() == "S"};
        if (const auto numero = CodigoNumericoContasECD(c.codigo))
            if (const auto p = plano.find(*numero); p != plano.end()) {
                c.contaCtb = p->second.conta;
                c.classificacao = p->second.classificacao;
                c.natureza = p->second.natureza;
                c.operacao = OperacaoContaECD::Nenhuma;
            }
        if (indices.try_emplace(c.codigo, lidas.size()).second) lidas.push_back(std::move(c));
        if (base.progresso) base.progresso->MostrarTexto("Carregando contas do arquivo...");
    };
    base.OnCarregarI052 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        if (lidas.empty()) return;
        const auto aglutinacao = TMapRegistroI052(registro).COD_AGL.AsString();
        // The walk stops at an account already given one, so a loop of superiors
        // ends as well.
        for (auto i = std::optional<std::size_t>(lidas.size() - 1); i && lidas[*i].aglutinacao.empty();) {
            lidas[*i].aglutinacao = aglutinacao;
            const auto sup = indices.find(lidas[*i].superior);
            i = sup == indices.end() ? std::nullopt : std::optional(sup->second);
        }
    };
    TImportadorECD(base, {}).Importar();
    return EmOrdemDaArvoreECD(std::move(lidas));
}

std::optional<std::size_t> ProximaContaNaoInformadaECD(const std::vector<ContaArquivoECD>& contas,
                                                       std::size_t desde) {
    for (std::size_t i = desde; i < contas.size(); ++i)
        if (contas[i].operacao == OperacaoContaECD::Incluir) return i;
    return std::nullopt;
}

bool SugestaoClassificacaoECD::SugerirConta(std::vector<ContaArquivoECD>& contas, std::size_t indice) {
    if (indice >= contas.size() || contas[indice].contaCtb != 0) return false;
    const auto* superior = SuperiorDaContaECD(contas, contas[indice]);
    if (!superior || fw::Trim(superior->classificacao).empty()) return false;
    const auto pai = fw::Trim(superior->classificacao);
    auto ultimo = ultimos_.find(pai);
    if (ultimo == ultimos_.end()) {
        // Only the superior's own children count: "1.10.01" says nothing of the
        // next child of "1.1".
        const auto niveis = SegmentosECD(pai).size();
        const auto prefixo = pai + ".";
        const auto filhas = fw::ExecutarSQLRO(con_,
                                              "SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = "
                                              ":pCodigoEmpresa AND CLASSIFCONTA LIKE :pPrefixo",
                                              {Variant(empresa_), Variant(prefixo + "%")});
        std::optional<std::int64_t> maior;
        std::size_t largura = 0;
        for (std::size_t i = 0; i < filhas->RecordCount(); ++i) {
            const auto classificacao = filhas->Valor(i, 0).AsString();
            // LIKE takes a "_" or "%" typed in the superior's classification as a wildcard.
            if (!classificacao.starts_with(prefixo)) continue;
            const auto segmentos = SegmentosECD(classificacao);
            if (segmentos.size() <= niveis) continue;
            const auto& segmento = segmentos[niveis];
            if (segmento.empty() ||
                !std::ranges::all_of(segmento, [](unsigned char ch) { return std::isdigit(ch) != 0; }))
                continue;
            const auto numero = fw::InteiroOuZero(segmento);
            if (!maior || numero > *maior) maior = numero;
            largura = std::max(largura, segmento.size());
        }
        if (!maior) return false;
        ultimo = ultimos_.emplace(pai, *maior).first;
        larguras_[pai] = largura;
    }
    const auto numero = ++ultimo->second;
    contas[indice].classificacao = pai + "." + ComZerosECD(numero, larguras_[pai]);
    contas[indice].operacao = OperacaoContaECD::Salvar;
    return true;
}

bool SugestaoClassificacaoECD::SugerirFilhas(std::vector<ContaArquivoECD>& contas, std::size_t indice,
                                             int grupo) {
    if (indice >= contas.size()) return false;
    const auto& raiz = contas[indice];
    if (!raiz.sintetica || raiz.nivel != 1 || raiz.contaCtb != 0) return false;
    const auto cfg = GrupoDoPlanoECD(con_, empresa_, grupo);
    if (!cfg || cfg->mascara.empty())
        throw fw::ENError(
            fmt::format("O grupo {} não tem máscara na configuração do plano de contas.", grupo));
    // Worked out whole first: a subtree the mask cannot hold changes nothing.
    std::map<std::size_t, std::string> classificacoes;
    std::function<void(std::size_t, const std::string&)> classificar = [&](std::size_t i,
                                                                           const std::string& classif) {
        if (!classificacoes.emplace(i, classif).second) return;
        const auto nivel = SegmentosECD(classif).size();
        std::int64_t numero = 0;
        for (std::size_t f = 0; f < contas.size(); ++f) {
            if (contas[f].superior != contas[i].codigo || f == i) continue;
            if (nivel >= cfg->mascara.size())
                throw fw::ENError(fmt::format("A conta {} do arquivo fica abaixo "
                                              "do último nível da máscara do "
                                              "grupo {} ({}).",
                                              contas[f].codigo, grupo, MascaraGrupoECD(cfg->mascara)));
            const auto largura = cfg->mascara[nivel].size();
            const auto filho = ComZerosECD(++numero, largura);
            if (filho.size() > largura)
                throw fw::ENError(fmt::format("A conta {} do arquivo tem mais "
                                              "contas filhas do que o nível {} da "
                                              "máscara do grupo {} comporta.",
                                              contas[i].codigo, nivel + 1, grupo));
            classificar(f, classif + "." + filho);
        }
    };
    classificar(indice, std::to_string(grupo));
    for (const auto& [i, classif] : classificacoes) {
        contas[i].classificacao = classif;
        contas[i].natureza = cfg->natureza;
        contas[i].operacao = OperacaoContaECD::Salvar;
    }
    return true;
}

ContasGravadasECD GravarContasArquivoECD(fw::Sessao& sessao, int empresa, int estab, fw::Data dataSaldo,
                                         std::vector<ContaArquivoECD>& contas) {
    fw::EscopoSessao escopo(sessao);
    const SelecaoEmpresaECD selecao(sessao, empresa);
    auto& con = sessao.GetConexao();
    ContasGravadasECD gravadas;
    auto novas = contas;
    fw::Transacao transacao(con);
    const auto modulo = PlanoDeContasECD();
    auto& plano = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    auto& ds = plano.CDS();
    TGravadorECD gravador(sessao, nullptr);
    auto proxima = sessao.SQL().PegarProximoCodigo(
        "PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :pCodigoEmpresa", 0, 1, {Variant(empresa)});
    for (auto& c : novas) {
        if (c.operacao != OperacaoContaECD::Salvar) continue;
        try {
            if (c.contaCtb != 0) {
                plano.FetchRegistros("CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pConta", {},
                                     {Variant(empresa), Variant(c.contaCtb)});
                if (ds.IsEmpty()) throw fw::ENError(fmt::format("conta {} não encontrada", c.contaCtb));
                ds.Edit();
                ds.FieldByName("APELIDOCONTA").SetValue(ApelidoDaContaECD(c));
                ds.Post();
                plano.Salvar();
                plano.EsvaziarSalvos();
                ++gravadas.atualizadas;
                c.operacao = OperacaoContaECD::Nenhuma;
                continue;
            }
            if (fw::Trim(c.classificacao).empty()) throw fw::ENError("informe a classificação");
            ds.Append();
            ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
            ds.FieldByName("CONTACTB").SetValue(Variant(proxima));
            ds.FieldByName("TIPOCONTA").SetValue(Variant(c.sintetica ? 1 : 2));
            ds.FieldByName("CLASSIFCONTA").SetValue(Variant(fw::Trim(c.classificacao)));
            ds.FieldByName("DESCRCONTA").SetValue(Variant(fw::CortarUTF8(c.descricao, 49)));
            ds.FieldByName("NATURSALDO").SetValue(Variant(c.natureza < 0 ? -1 : 1));
            ds.FieldByName("APELIDOCONTA").SetValue(ApelidoDaContaECD(c));
            // What the older import gave every account it created, for the register's required fields.
            fw::CompletarContaImportada(ds, c.sintetica, c.natureza < 0 ? -1 : 1);
            ds.Post();
            plano.Salvar();
            plano.EsvaziarSalvos();
        } catch (const std::exception& e) {
            if (ds.EmEdicao()) ds.Cancel();
            throw fw::ENError(
                fmt::format("Conta {} do arquivo não gravada: {}", c.codigo, TextoErroGravacao(e)));
        }
        ListaImportacaoECD anterior;
        anterior.emplace_back(PlanoAnteriorImportado{
            .CodigoEmpresa = empresa,
            .CodigoEstab = estab,
            .ContaCtb = proxima,
            .Sequencia = 1,
            .ClassifContaAnterior = CortadoECD(c.aglutinacao, 30, "Sem Classificação no Arquivo"),
            .ContaCtbAnterior = CodigoNumericoContasECD(c.codigo),
            .DescrContaAnterior = CortadoECD(c.descricao, 50, "Sem Descrição no Arquivo"),
            .DataSaldo = dataSaldo,
            .NaturSaldo = 1});
        gravador.Gravar(anterior);
        if (c.codigo.empty() || c.aglutinacao.empty() || c.descricao.empty())
            gravadas.avisos.push_back(fmt::format("Conta {} importada com informações faltantes do plano "
                                                  "anterior. Verifique.",
                                                  proxima));
        c.contaCtb = proxima++;
        c.operacao = OperacaoContaECD::Nenhuma;
        ++gravadas.incluidas;
    }
    // The import's steps right after read the chart by its accounts: PostgreSQL plans them on the rows it
    // counted, none for a young chart.
    fw::EstatisticasPlanejador(con, "PLANOESPEC").Escritas(static_cast<std::int64_t>(gravadas.incluidas));
    transacao.Confirmar();
    contas = std::move(novas);
    return gravadas;
}

void RelacaoDasContasECD(const std::vector<ContaArquivoECD>& contas, fw::TnClientDataSet& relacao) {
    relacao.AddField("COD_CTA", fw::TipoCampo::String, 100);
    relacao.AddField("CONTACTB", fw::TipoCampo::Float);
    relacao.AddField("COD_AGL", fw::TipoCampo::String, 100);
    relacao.AddField("CTA", fw::TipoCampo::String, 100);
    relacao.CreateDataSet();
    for (const auto& c : contas) {
        relacao.Append();
        relacao.FieldByName("COD_CTA").SetValue(fw::Variant(c.codigo));
        relacao.FieldByName("CONTACTB").SetValue(fw::Variant(c.contaCtb));
        relacao.FieldByName("COD_AGL").SetValue(fw::Variant(c.aglutinacao));
        relacao.FieldByName("CTA").SetValue(fw::Variant(c.descricao));
        relacao.Post();
    }
}

std::size_t AtualizarSaldosPlanoAnteriorECD(fw::Sessao& sessao, int empresa, int estab, fw::Data data) {
    fw::EscopoSessao escopo(sessao);
    const SelecaoEmpresaECD selecao(sessao, empresa);
    auto modulo = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
    auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
    gerador.LimparParamsINI();
    // The balance at the end of that day, of every entry up to it.
    gerador.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                           {"pCodigoEstab", std::to_string(estab)},
                           {"pDataInicial", data.ToString()},
                           {"pDataFinal", data.ToString()},
                           {"pConsiderarFiltroLctoCtb", "0"},
                           {"pValidarPeriodoIFRS", "0"}});
    gerador.Executar();
    auto& saldos = gerador.Componente<fw::TnClientDataSet>("nClientDataSet");
    auto& con = sessao.GetConexao();
    // The engine tells a balance in its group's nature: a debit balance is
    // positive here.
    std::map<int, int> naturezas;
    const auto natureza = [&](const std::string& classificacao) {
        const int grupo = classificacao.empty() || !std::isdigit(static_cast<unsigned char>(classificacao[0]))
                              ? 0
                              : classificacao[0] - '0';
        auto it = naturezas.find(grupo);
        if (it == naturezas.end()) {
            const auto cfg = GrupoDoPlanoECD(con, empresa, grupo);
            it = naturezas.emplace(grupo, cfg ? cfg->natureza : 1).first;
        }
        return it->second;
    };
    std::map<std::int64_t, fw::Decimal> porConta;
    for (saldos.First(); !saldos.Eof(); saldos.Next()) {
        const auto conta = saldos.FieldByName("CONTACTB").AsInt64();
        if (conta == 0 || saldos.FieldByName("SALDOATUAL").IsNull()) continue;
        const auto saldo = saldos.FieldByName("SALDOATUAL").Value().AsDecimal();
        porConta.try_emplace(conta,
                             natureza(saldos.FieldByName("CLASSIFCONTA").AsString()) < 0 ? -saldo : saldo);
    }
    const auto linhas = fw::ExecutarSQLRO(con,
                                          "SELECT CONTACTB, SEQUENCIA FROM PLANOESPECPLANOANTERIOR WHERE "
                                          "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                                          {Variant(empresa), Variant(estab)});
    fw::Transacao transacao(con);
    const auto atualizar = con.Preparar("UPDATE PLANOESPECPLANOANTERIOR SET DATASALDO = :pData, "
                                        "NATURSALDO = :pNatureza, VALORSALDO = :pValor "
                                        "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
                                        ":pCodigoEstab AND CONTACTB = :pConta AND "
                                        "SEQUENCIA = :pSequencia");
    std::size_t atualizados = 0;
    for (std::size_t i = 0; i < linhas->RecordCount(); ++i) {
        const auto saldo = porConta.find(linhas->Valor(i, 0).AsInt64());
        if (saldo == porConta.end()) continue;
        const bool credor = saldo->second < fw::Decimal{};
        atualizar->BindTodos({Variant(data), Variant(credor ? -1 : 1), Variant(saldo->second.Abs()),
                              Variant(empresa), Variant(estab), linhas->Valor(i, 0), linhas->Valor(i, 1)});
        atualizar->Executar();
        ++atualizados;
    }
    transacao.Confirmar();
    return atualizados;
}

} // namespace vorn::ecd
