#include "core/sped_ecd/PlanoAnteriorI157.h"

#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/VornECDRegIFactory.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <span>
#include <unistd.h>
#include <unordered_map>

namespace vorn::ecd {
namespace {

using fw::Decimal;
using fw::Variant;

constexpr const char* kIdMensagemValorSaldoI157 = "MENSAGEMVALORSALDO";
// Ten values a row: blocks this small keep preparing the insert cheaper than the few hundred rows of a small
// chart it saves, and still spare most of the statements of one insert a row.
constexpr std::size_t kLinhasPorInsertI157 = 25;

Decimal Dois(const Decimal& v) {
    return fw::RoundValor(v, 2);
}

int MesesI157(fw::Data d) {
    return d.Ano() * 12 + d.Mes();
}

std::optional<std::int64_t> CodigoNumericoI157(const std::string& codigo) {
    if (codigo.empty() || codigo.size() > 18 ||
        !std::ranges::all_of(codigo, [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(codigo);
}

std::string TrimOpcI157(const std::optional<std::string>& t) {
    return t ? fw::Trim(*t) : std::string{};
}

// A zip's member goes to a folder of the read, removed with it.
class PastaLeituraI157 {
public:
    PastaLeituraI157() {
        static std::atomic<int> sequencia{0};
        caminho_ = fw::PegarDirTemp() / fmt::format("i157-{}", sequencia.fetch_add(1));
    }
    ~PastaLeituraI157() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaLeituraI157(const PastaLeituraI157&) = delete;
    PastaLeituraI157& operator=(const PastaLeituraI157&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// The nature of each chart group, from the company's configuration (the balance engine signs by it).
std::map<int, int> NaturezasGruposI157(fw::Conexao& con, int empresa) {
    std::string colunas;
    for (int g = 1; g <= 9; ++g)
        colunas += fmt::format("{}NATURGRUPO{}", g == 1 ? "" : ", ", g);
    const auto cfg = fw::ExecutarSQLRO(
        con, "SELECT " + colunas + " FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(empresa)});
    std::map<int, int> r;
    for (int g = 1; g <= 9; ++g)
        r[g] = cfg->RecordCount() == 0 || cfg->Valor(0, static_cast<std::size_t>(g - 1)).IsNull() ||
                       cfg->Valor(0, static_cast<std::size_t>(g - 1)).AsInt64() >= 0
                   ? 1
                   : -1;
    return r;
}

} // namespace

SaldoLiquidoI157 CalcularSaldoLiquidoI157(std::span<const LinhaI157* const> linhas) {
    SaldoLiquidoI157 s;
    for (const auto* l : linhas) {
        const int r = l->novaNatureza ? *l->novaNatureza : l->natureza.value_or(0);
        const Decimal v = l->novoValor ? *l->novoValor : l->valor.value_or(Decimal{});
        if (r == s.natureza) {
            s.valor = s.valor + v;
            continue;
        }
        if (v > s.valor) s.natureza = r;
        s.valor = (s.valor - v).Abs();
    }
    return s;
}

bool SaldoConfereI157(const SaldoLiquidoI157& liquido, const ContaI157& conta) {
    const auto s = Dois(liquido.valor);
    const auto saldo = Dois(conta.saldo);
    if (s.IsZero() && saldo.IsZero()) return true;
    return s == saldo && liquido.natureza == conta.natureza;
}

std::string ListaComEI157(const std::vector<std::string>& itens) {
    std::string r;
    for (std::size_t i = 0; i < itens.size(); ++i)
        r += (i == 0 ? "" : i + 1 == itens.size() ? " e " : ", ") + itens[i];
    return r;
}

PlanoAnteriorI157::PlanoAnteriorI157(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
    : sessao_(sessao), msg_(mensagens), arquivo_(std::make_unique<fw::TnClientDataSet>("nClientDataSetECD")) {
    auto& a = *arquivo_;
    a.AddField("CodigoEmpresa", fw::TipoCampo::Integer);
    a.AddField("Ind_CTA", fw::TipoCampo::String, 1);
    a.AddField("Nivel", fw::TipoCampo::Float);
    a.AddField("Cod_Cta", fw::TipoCampo::String, 100);
    a.AddField("Cod_Cta_Sup", fw::TipoCampo::String, 100);
    a.AddField("Cta", fw::TipoCampo::String, 100);
    a.AddField("Classificacao", fw::TipoCampo::String, 30);
    a.AddField("NaturezaConta", fw::TipoCampo::Integer);
    a.AddField("ContaCtb", fw::TipoCampo::Float);
    a.AddField("Operacao", fw::TipoCampo::Integer);
    a.AddField("DT_ALT", fw::TipoCampo::String, 20);
    a.AddField("REGISTRO", fw::TipoCampo::String, 20);
    a.AddField("Cod_Agl", fw::TipoCampo::String, 30);
    a.CreateDataSet();
}

void PlanoAnteriorI157::CamposDetalhe(fw::TnClientDataSet& ds) {
    ds.AddField("CODIGOEMPRESA", fw::TipoCampo::Integer);
    ds.AddField("CODIGOESTAB", fw::TipoCampo::Integer);
    ds.AddField("CONTACTB", fw::TipoCampo::Largeint);
    ds.AddField("SEQUENCIA", fw::TipoCampo::Integer);
    ds.AddField("CLASSIFCONTAANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("CONTACTBANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("DESCRCONTAANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("NATURSALDO", fw::TipoCampo::Integer);
    ds.AddField("VALORSALDO", fw::TipoCampo::FMTBcd, 14, 2);
    ds.AddField("NOVACLASSIFCONTAANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("NOVACONTACTBANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("NOVADESCRCONTAANTERIOR", fw::TipoCampo::String, 50);
    ds.AddField("NOVANATURSALDO", fw::TipoCampo::Integer);
    ds.AddField("NOVOVALORSALDO", fw::TipoCampo::FMTBcd, 14, 2);
    ds.AddField("TEMALTERACAO", fw::TipoCampo::Integer);
}

void PlanoAnteriorI157::CarregarInicioExercicio() {
    const auto cfg = fw::ExecutarSQLRO(sessao_.GetConexao(),
                                       "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = "
                                       ":pCodigoEmpresa",
                                       {Variant(p_.empresa)});
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull())
        throw fw::EnParam("pCodigoEmpresa",
                          "A empresa não tem Data de Início de Exercício na configuração contábil.");
    inicioExercicio_ = cfg->Valor(0, 0).AsData();
}

void PlanoAnteriorI157::Validar(ParametrosI157& p) {
    p_ = p;
    CarregarInicioExercicio();
    if (p.competencia.IsNull()) p.competencia = inicioExercicio_;
    if (p.competencia.PrimeiroDiaMes() < inicioExercicio_.PrimeiroDiaMes())
        throw fw::EnParam("pCompetencia",
                          "O valor informado no campo Competência não pode ser inferior a Data "
                          "de Início de Exercício da Empresa.");
    if (p.tipoProcessamento == 1 && p.sugerirValores == 2 &&
        p.competencia.PrimeiroDiaMes() != inicioExercicio_.PrimeiroDiaMes())
        throw fw::EnParam("pCompetencia", "O valor informado no campo Competência não pode ser diferente da "
                                          "Data de Início de Exercício da Empresa.");
    if (p.tipoProcessamento == 1 && p.arquivo.empty())
        throw fw::EnParam("pArquivo", "O Parâmetro \"Caminho do arquivo\" é requerido.");
    p_ = p;
}

fw::Data PlanoAnteriorI157::DataGravacao() const {
    return porPeriodo_ ? dataSaldoFinal_ : dataSaldoInicial_.AddDias(-1);
}

void PlanoAnteriorI157::Carregar(const ParametrosI157& p) {
    if (!CarregarSemSugestoes(p)) return;
    if (LeArquivo()) SugerirContasAnteriores();
    VerificarContasAnterioresRepetidas();
}

bool PlanoAnteriorI157::CarregarSemSugestoes(const ParametrosI157& p) {
    p_ = p;
    CarregarInicioExercicio();
    if (p_.competencia.IsNull()) p_.competencia = inicioExercicio_;
    dataSaldoInicial_ = p_.competencia.PrimeiroDiaMes();
    dataSaldoFinal_ = p_.competencia.UltimoDiaMes();
    teveAlteracao_ = false;
    avisouDiferenca_ = false;
    temReg150CompetAnteriorDataExercicio_ = false;
    regI150_ = {};
    saldoI150_.clear();
    saldoI155_.clear();
    arquivo_->EmptyDataSet();
    handler_.SetCdsArquivo(nullptr);
    CarregarContasEAnteriores();
    if (LeArquivo()) {
        try {
            CarregarContasArquivo();
        } catch (const fw::EAbort&) {
            // A file of another establishment: the reader listed why; the chart stays, nothing is proposed.
            return false;
        }
    }
    return true;
}

void PlanoAnteriorI157::CarregarContasEAnteriores() {
    auto& con = sessao_.GetConexao();
    contas_.clear();
    linhas_.clear();
    carregadas_.clear();
    porPeriodo_ = inicioExercicio_.UltimoDiaMes() < dataSaldoFinal_;
    // Opening balances of the month from the balance engine: the balance at the end of the day before.
    std::map<std::int64_t, Decimal> saldos;
    {
        fw::EscopoSessao escopo(sessao_);
        const SelecaoEmpresaECD selecao(sessao_, p_.empresa);
        auto modulo = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
        auto& gerador = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
        gerador.LimparParamsINI();
        const auto vespera = dataSaldoInicial_.AddDias(-1).ToString();
        gerador.AplicarTextos({{"pCodigoEmpresa", std::to_string(p_.empresa)},
                               {"pCodigoEstab", std::to_string(p_.estab)},
                               {"pDataInicial", vespera},
                               {"pDataFinal", vespera},
                               {"pConsiderarFiltroLctoCtb", "0"},
                               {"pValidarPeriodoIFRS", "0"}});
        gerador.Executar();
        auto& rs = gerador.Componente<fw::TnClientDataSet>("nClientDataSet");
        const auto naturezas = NaturezasGruposI157(con, p_.empresa);
        for (rs.First(); !rs.Eof(); rs.Next()) {
            const auto conta = rs.FieldByName("CONTACTB").AsInt64();
            if (conta == 0 || rs.FieldByName("SALDOATUAL").IsNull()) continue;
            const auto classif = rs.FieldByName("CLASSIFCONTA").AsString();
            const int grupo = classif.empty() || !std::isdigit(static_cast<unsigned char>(classif[0]))
                                  ? 1
                                  : classif[0] - '0';
            const auto it = naturezas.find(grupo);
            const auto saldo = rs.FieldByName("SALDOATUAL").AsDecimal();
            saldos.try_emplace(conta, it != naturezas.end() && it->second < 0 ? -saldo : saldo);
        }
    }
    const auto plano =
        fw::ExecutarSQLRO(con,
                          "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO FROM "
                          "PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY CLASSIFCONTA, "
                          "CONTACTB",
                          {Variant(p_.empresa)});
    contas_.reserve(plano->RecordCount());
    for (std::size_t i = 0; i < plano->RecordCount(); ++i) {
        ContaI157 c{.conta = plano->Valor(i, 0).AsInt64(),
                    .sintetica = !plano->Valor(i, 1).IsNull() && plano->Valor(i, 1).AsInt64() == 1,
                    .classificacao = plano->Valor(i, 2).IsNull() ? "" : plano->Valor(i, 2).AsString(),
                    .descricao = plano->Valor(i, 3).IsNull() ? "" : plano->Valor(i, 3).AsString(),
                    .natureza = plano->Valor(i, 4).IsNull() || plano->Valor(i, 4).AsInt64() >= 0 ? 1 : -1};
        // Title accounts are not carried by I157: only posting accounts take a balance.
        if (const auto s = saldos.find(c.conta);
            !c.sintetica && s != saldos.end() && !Dois(s->second).IsZero()) {
            c.natureza = s->second > Decimal{} ? 1 : -1;
            c.saldo = Dois(s->second.Abs());
        }
        contas_.push_back(std::move(c));
    }
    const std::string conjunto =
        porPeriodo_ ? "DATASALDO BETWEEN :pInicio AND :pFim" : "DATASALDO < :pInicio";
    fw::Valores valores{Variant(p_.empresa), Variant(p_.estab), Variant(dataSaldoInicial_)};
    if (porPeriodo_) valores.push_back(Variant(dataSaldoFinal_));
    const auto anteriores = fw::ExecutarSQLRO(
        con,
        "SELECT CONTACTB, SEQUENCIA, CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, NATURSALDO, "
        "VALORSALDO FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
        ":pCodigoEstab AND " +
            conjunto + (p_.tipoProcessamento == 1 ? " AND VALORSALDO <> 0" : "") +
            " ORDER BY CONTACTB, SEQUENCIA",
        valores);
    for (std::size_t i = 0; i < anteriores->RecordCount(); ++i) {
        const auto texto = [&](std::size_t c) {
            return anteriores->Valor(i, c).IsNull() ? std::string{} : anteriores->Valor(i, c).AsString();
        };
        LinhaI157 l{.conta = anteriores->Valor(i, 0).AsInt64(),
                    .sequencia = static_cast<int>(anteriores->Valor(i, 1).AsInt64()),
                    .classifAnterior = texto(2),
                    .contaAnterior = texto(3),
                    .descrAnterior = texto(4)};
        if (!anteriores->Valor(i, 5).IsNull()) l.natureza = anteriores->Valor(i, 5).AsInt64() < 0 ? -1 : 1;
        if (!anteriores->Valor(i, 6).IsNull()) l.valor = anteriores->Valor(i, 6).AsDecimal();
        carregadas_[l.conta].insert(l.sequencia);
        linhas_.push_back(std::move(l));
    }
}

void PlanoAnteriorI157::CarregarContasArquivo() {
    auto& con = sessao_.GetConexao();
    TnConfigImpECD config;
    config.CodigoEmpresa = p_.empresa;
    config.CodigoEstab = p_.estab;
    config.SomenteRegistroI050 = p_.tipoProcessamento == 2;
    config.NaoGravarObjetos = true;
    config.AtualizarHistorico = false;
    config.CentroCusto = -1;
    const auto estab =
        fw::ExecutarSQLRO(con,
                          "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                          "AND CODIGOESTAB = :pCodigoEstab",
                          {Variant(p_.empresa), Variant(p_.estab)});
    config.CNPJEstab = estab->RecordCount() == 0 || estab->Valor(0, 0).IsNull()
                           ? "0"
                           : fw::LimparStrToInteger(estab->Valor(0, 0).AsString());
    config.ArquivoValido = false;
    config.mensagens = &msg_;
    config.conexao = &con;
    auto& a = *arquivo_;
    std::map<std::string, fw::Bookmark> porCodigo;
    config.OnCarregarI050 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        const TMapRegistroI050 r(registro);
        a.Append();
        a.FieldByName("CodigoEmpresa").SetValue(Variant(p_.empresa));
        a.FieldByName("Ind_CTA").SetValue(Variant(r.IND_CTA.AsString()));
        a.FieldByName("Nivel").SetValue(Variant(r.NIVEL.AsDecimal().ToDouble()));
        a.FieldByName("Cod_Cta").SetValue(Variant(r.COD_CTA.AsString()));
        a.FieldByName("Cod_Cta_Sup").SetValue(Variant(r.COD_CTA_SUP.AsString()));
        a.FieldByName("Cta").SetValue(Variant(r.CTA.AsString()));
        a.FieldByName("DT_ALT").SetValue(Variant(r.DT_ALT.AsString()));
        a.FieldByName("REGISTRO").SetValue(Variant("I050"));
        a.FieldByName("NaturezaConta").SetValue(Variant(1));
        a.FieldByName("Operacao").SetValue(Variant(0));
        a.Post();
        porCodigo.try_emplace(r.COD_CTA.AsString(), a.GetBookmark());
    };
    config.OnCarregarI052 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        if (a.IsEmpty()) return;
        const auto aglutinacao = TMapRegistroI052(registro).COD_AGL.AsString();
        // The walk starts on the account just read and stops at the first one given a code already.
        std::set<std::string> vistos;
        std::string codigo = a.FieldByName("Cod_Cta").AsString();
        const auto atual = a.GetBookmark();
        while (!codigo.empty() && vistos.insert(codigo).second) {
            const auto achada = porCodigo.find(codigo);
            if (achada == porCodigo.end()) break;
            a.GotoBookmark(achada->second);
            if (!fw::Trim(a.FieldByName("Cod_Agl").AsString()).empty()) break;
            a.Edit();
            a.FieldByName("Cod_Agl").SetValue(Variant(aglutinacao));
            a.Post();
            codigo = a.FieldByName("Cod_Cta_Sup").AsString();
        }
        a.GotoBookmark(atual);
    };
    config.OnCarregarI150 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        const TMapRegistroI150 r(registro);
        ValidarPeriodoI150(r.DT_INI.AsDateTime(), r.DT_FIN.AsDateTime());
        regI150_ = {r.DT_INI.AsDateTime(), r.DT_FIN.AsDateTime()};
    };
    config.OnCarregarI155 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        const TMapRegistroI155 r(registro);
        const auto conta = r.COD_CTA.AsString();
        const auto mesAnterior = inicioExercicio_.PrimeiroDiaMes().AddDias(-1).PrimeiroDiaMes();
        if (regI150_.inicio >= dataSaldoInicial_.PrimeiroDiaMes() &&
            regI150_.fim <= dataSaldoFinal_.UltimoDiaMes())
            saldoI155_[conta] = r.VL_SLD_INI.AsDecimal();
        else if (!regI150_.inicio.IsNull() && regI150_.inicio.PrimeiroDiaMes() == mesAnterior) {
            temReg150CompetAnteriorDataExercicio_ = true;
            saldoI155_[conta] = r.VL_SLD_FIN.AsDecimal();
        }
        // The account's period that holds the competence is kept: the file's later months must not hide it.
        auto& periodo = saldoI150_[conta];
        const bool temCompetencia = !periodo.inicio.IsNull() && dataSaldoInicial_ >= periodo.inicio &&
                                    dataSaldoInicial_ <= periodo.fim;
        if (!temCompetencia) periodo = regI150_;
    };
    const PastaLeituraI157 pasta;
    config.Arquivo = ArquivoECDParaLeitura(p_.arquivo, pasta.Caminho()).string();
    TImportadorECD(config, {}).Importar();
    // The reader's own confirmation names the server's path: the user reads this one instead.
    msg_.Limpar();
    msg_.AddConfirmacao("Contas do arquivo carregadas!");
}

void PlanoAnteriorI157::ValidarPeriodoI150(fw::Data inicio, fw::Data fim) {
    const int exercicio = MesesI157(inicioExercicio_);
    if (p_.sugerirValores == 1) {
        if (MesesI157(inicio) < exercicio || MesesI157(fim) < exercicio) {
            contas_.clear();
            linhas_.clear();
            throw fw::ENError("O arquivo selecionado deve ser de período superior ao da Data de Início de "
                              "Exercício da Empresa. Verifique o arquivo ou utilize a funcionalidade com o "
                              "parâmetro \"Conforme Saldo Final do I155\"");
        }
    } else if (MesesI157(inicio) > exercicio) {
        contas_.clear();
        linhas_.clear();
        throw fw::ENError(
            "O arquivo selecionado deve ser do período anterior ao da Data de Início de Exercício "
            "da Empresa. Verifique o arquivo ou utilize a funcionalidade com o parâmetro "
            "\"Conforme Saldo Inicial do I155\".");
    }
}

ContaI157* PlanoAnteriorI157::AcharConta(std::int64_t conta) {
    const auto it = std::ranges::find(contas_, conta, &ContaI157::conta);
    return it == contas_.end() ? nullptr : &*it;
}

std::vector<const LinhaI157*> PlanoAnteriorI157::LinhasPorConta() const {
    std::vector<const LinhaI157*> r;
    r.reserve(linhas_.size());
    for (const auto& l : linhas_)
        r.push_back(&l);
    std::ranges::stable_sort(r, {}, [](const LinhaI157* l) { return std::pair(l->conta, l->sequencia); });
    return r;
}

std::vector<const LinhaI157*> PlanoAnteriorI157::LinhasDaConta(std::int64_t conta) const {
    std::vector<const LinhaI157*> r;
    for (const auto& l : linhas_)
        if (l.conta == conta) r.push_back(&l);
    std::ranges::stable_sort(r, {}, &LinhaI157::sequencia);
    return r;
}

void PlanoAnteriorI157::AvisarDiferencaSaldo(const ContaI157& conta) {
    if (!avisouDiferenca_)
        msg_.AddAviso(
            "Os valores pertinentes a conta contábil anterior, existentes na grid detalhe, não devem "
            "ser diferentes do saldo da conta contábil atual. Favor Verifique",
            {}, kIdMensagemValorSaldoI157);
    avisouDiferenca_ = true;
    msg_.AddInformacao(fmt::format("Conta Contábil {} - {}", conta.conta, conta.descricao),
                       kIdMensagemValorSaldoI157);
}

void PlanoAnteriorI157::SugerirContasAnteriores() {
    handler_.SetCdsArquivo(arquivo_.get());
    if (p_.tipoProcessamento == 2) return;
    // Which file accounts are stored already, and under which account.
    std::map<std::string, std::set<std::int64_t>> gravadas;
    for (const auto& l : linhas_)
        if (!l.contaAnterior.empty()) gravadas[l.contaAnterior].insert(l.conta);
    // The first row of each account and file account, found without walking every row per candidate.
    std::map<std::pair<std::int64_t, std::string>, std::size_t> primeiraLinha;
    for (std::size_t i = 0; i < linhas_.size(); ++i)
        primeiraLinha.try_emplace({linhas_[i].conta, linhas_[i].contaAnterior}, i);
    bool achouI150DaCompetencia = false;
    for (auto& conta : contas_) {
        if (!(conta.saldo > Decimal{})) continue;
        std::vector<std::size_t> usadas;
        // The handler folds the description, upper case included.
        for (const auto* candidata : handler_.ContasAnaliticasIdenticas(conta.descricao)) {
            const auto& codigo = candidata->codigo;
            if (p_.sugerirValores == 1)
                if (const auto per = saldoI150_.find(codigo); per != saldoI150_.end() &&
                                                              dataSaldoInicial_ >= per->second.inicio &&
                                                              dataSaldoInicial_ <= per->second.fim)
                    achouI150DaCompetencia = true;
            const auto it = primeiraLinha.find({conta.conta, codigo});
            std::size_t i = 0;
            if (it != primeiraLinha.end()) {
                i = it->second;
                linhas_[i].novaNatureza = linhas_[i].natureza;
                linhas_[i].novoValor = linhas_[i].valor;
            } else {
                if (const auto g = gravadas.find(codigo); g != gravadas.end() && !g->second.empty()) continue;
                LinhaI157 nova{.conta = conta.conta, .sequencia = static_cast<int>(linhas_.size())};
                nova.novaNatureza = conta.natureza;
                const auto s = saldoI155_.find(codigo);
                nova.novoValor = p_.sugerirValores == 2 && !temReg150CompetAnteriorDataExercicio_
                                     ? Decimal{}
                                     : (s == saldoI155_.end() ? Decimal{} : s->second);
                linhas_.push_back(std::move(nova));
                i = linhas_.size() - 1;
                primeiraLinha.try_emplace({conta.conta, std::string{}}, i);
            }
            auto& l = linhas_[i];
            l.novaConta = codigo;
            l.novaDescr = candidata->descricao;
            l.novaClassif = candidata->aglutinacao;
            const auto difere = [](const std::optional<std::string>& novo, const std::string& antigo) {
                return !TrimOpcI157(novo).empty() && *novo != antigo;
            };
            if (difere(l.novaConta, l.contaAnterior) || difere(l.novaDescr, l.descrAnterior) ||
                difere(l.novaClassif, l.classifAnterior)) {
                l.temAlteracao = true;
                conta.temAlteracao = true;
                teveAlteracao_ = true;
            }
            usadas.push_back(i);
        }
        if (usadas.empty()) continue;
        std::vector<const LinhaI157*> netadas;
        for (const auto i : usadas)
            netadas.push_back(&linhas_[i]);
        if (!SaldoConfereI157(CalcularSaldoLiquidoI157(netadas), conta)) AvisarDiferencaSaldo(conta);
    }
    if (p_.sugerirValores == 1 && !achouI150DaCompetencia)
        msg_.AddAviso(
            "O arquivo selecionado não possui registro I150 da mesma competência dos parâmetros, não "
            "serão sugeridos valores para esta importação, apenas descrições.");
    if (p_.sugerirValores == 2 && !temReg150CompetAnteriorDataExercicio_)
        msg_.AddAviso(
            "O arquivo selecionado não possui registro I150 do período imediatamente anterior ao da "
            "Data de Início de Exercício da Empresa, não serão sugeridos valores para esta "
            "importação, apenas descrições.");
}

void PlanoAnteriorI157::VerificarContasAnterioresRepetidas() {
    const auto rs = fw::ExecutarSQLRO(
        sessao_.GetConexao(),
        "SELECT DISTINCT P.CONTACTBANTERIOR, P.CONTACTB FROM PLANOESPECPLANOANTERIOR P WHERE P.CODIGOEMPRESA "
        "= "
        ":pCodigoEmpresa AND P.CODIGOESTAB = :pCodigoEstab AND P.CONTACTBANTERIOR IN (SELECT "
        "R.CONTACTBANTERIOR "
        "FROM PLANOESPECPLANOANTERIOR R WHERE R.CODIGOEMPRESA = :pCodigoEmpresa2 AND R.CODIGOESTAB = "
        ":pCodigoEstab2 AND R.CONTACTBANTERIOR IS NOT NULL GROUP BY R.CONTACTBANTERIOR HAVING COUNT(DISTINCT "
        "R.CONTACTB) > 1) ORDER BY P.CONTACTBANTERIOR, P.CONTACTB",
        {Variant(p_.empresa), Variant(p_.estab), Variant(p_.empresa), Variant(p_.estab)});
    std::string anterior;
    std::vector<std::string> grupo;
    const auto avisar = [&] {
        if (!grupo.empty())
            msg_.AddAviso("A Conta Contábil Anterior " + anterior + " está sendo informada nas contas " +
                          ListaComEI157(grupo) + ". Verifique.");
        grupo.clear();
    };
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto codigo = rs->Valor(i, 0).AsString();
        if (codigo != anterior) avisar();
        anterior = codigo;
        grupo.push_back(rs->Valor(i, 1).AsString());
    }
    avisar();
}

LinhaI157 PlanoAnteriorI157::NovaLinha(std::int64_t conta) const {
    LinhaI157 l{.conta = conta, .sequencia = static_cast<int>(linhas_.size())};
    const auto it = std::ranges::find(contas_, conta, &ContaI157::conta);
    const int natureza = it == contas_.end() ? 1 : it->natureza;
    if (p_.tipoProcessamento == 2)
        l.natureza = natureza;
    else
        l.novaNatureza = natureza;
    return l;
}

void PlanoAnteriorI157::ValidarLinha(const LinhaI157& l) const {
    const auto vazio = [](const std::optional<std::string>& t) { return TrimOpcI157(t).empty(); };
    if (p_.tipoProcessamento == 2) {
        if (fw::Trim(l.contaAnterior).empty()) throw fw::EnField("CONTACTBANTERIOR", "Campo Obrigatório");
        if (fw::Trim(l.descrAnterior).empty()) throw fw::EnField("DESCRCONTAANTERIOR", "Campo Obrigatório");
        if (!l.natureza) throw fw::EnField("NATURSALDO", "Campo Obrigatório");
        if (!l.valor) throw fw::EnField("VALORSALDO", "Campo Obrigatório");
    } else {
        if (vazio(l.novaConta)) throw fw::EnField("NOVACONTACTBANTERIOR", "Campo Obrigatório");
        if (vazio(l.novaDescr)) throw fw::EnField("NOVADESCRCONTAANTERIOR", "Campo Obrigatório");
        if (!l.novaNatureza) throw fw::EnField("NOVANATURSALDO", "Campo Obrigatório");
        if (!l.novoValor) throw fw::EnField("NOVOVALORSALDO", "Campo Obrigatório");
    }
}

void PlanoAnteriorI157::PostarLinha(std::size_t i) {
    auto& l = linhas_.at(i);
    ValidarLinha(l);
    l.temAlteracao = true;
    teveAlteracao_ = true;
    if (p_.tipoProcessamento != 1) return;
    const auto conta = l.conta;
    RemoverSugestoesSemSaldo(i);
    CompletarSaldoConta(conta);
}

void PlanoAnteriorI157::ExcluirLinha(std::size_t i) {
    linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(i));
    teveAlteracao_ = true;
}

void PlanoAnteriorI157::RemoverSugestoesSemSaldo(std::size_t i) {
    const auto& postada = linhas_.at(i);
    if (!postada.novoValor || !(*postada.novoValor > Decimal{})) return;
    const auto codigo = TrimOpcI157(postada.novaConta);
    std::erase_if(linhas_, [&](const LinhaI157& l) {
        return &l != &postada && TrimOpcI157(l.novaConta) == codigo && l.novoValor && l.novoValor->IsZero() &&
               fw::Trim(l.contaAnterior).empty();
    });
}

void PlanoAnteriorI157::CompletarSaldoConta(std::int64_t conta) {
    const auto* c = AcharConta(conta);
    if (c == nullptr) return;
    const auto liquido = Dois(CalcularSaldoLiquidoI157(LinhasDaConta(conta)).valor);
    const auto saldo = Dois(c->saldo);
    if (liquido.IsZero() || !(saldo > liquido)) return;
    for (const auto* l : LinhasDaConta(conta)) {
        if (TrimOpcI157(l->novaConta).empty() || !l->novoValor || !l->novoValor->IsZero()) continue;
        auto& alterar = const_cast<LinhaI157&>(*l);
        alterar.novoValor = saldo - liquido;
        alterar.temAlteracao = true;
        return;
    }
}

void PlanoAnteriorI157::Gravar() {
    if (!teveAlteracao_) return;
    msg_.Limpar();
    avisouDiferenca_ = false;
    auto& con = sessao_.GetConexao();
    const auto data = DataGravacao();
    struct Nova {
        LinhaI157* linha;
        std::int64_t contaAnterior;
        std::string classif, descr;
        int natureza;
        Decimal valor;
    };
    std::vector<Nova> novas;
    novas.reserve(linhas_.size());
    // Each account's rows in their order, grouped once.
    const auto ordem = LinhasPorConta();
    std::unordered_map<std::int64_t, std::span<const LinhaI157* const>> porConta;
    for (std::size_t inicio = 0; inicio < ordem.size();) {
        auto fim = inicio + 1;
        while (fim < ordem.size() && ordem[fim]->conta == ordem[inicio]->conta)
            ++fim;
        porConta.emplace(ordem[inicio]->conta, std::span(ordem).subspan(inicio, fim - inicio));
        inicio = fim;
    }
    for (const auto& conta : contas_) {
        const auto daConta = porConta.find(conta.conta);
        if (daConta == porConta.end()) continue;
        const auto linhas = daConta->second;
        for (const auto* cl : linhas) {
            auto* l = const_cast<LinhaI157*>(cl);
            const auto novaConta = TrimOpcI157(l->novaConta);
            const auto codigo = novaConta.empty() ? fw::Trim(l->contaAnterior) : novaConta;
            const auto numero = CodigoNumericoI157(codigo);
            if (!numero)
                throw fw::ENError(
                    fmt::format("Conta Contábil {}: a conta anterior \"{}\" deve ser um número para "
                                "ser gravada no registro I157.",
                                conta.conta, codigo));
            const auto novaDescr = TrimOpcI157(l->novaDescr);
            Nova n{.linha = l,
                   .contaAnterior = *numero,
                   .classif = fw::CortarUTF8(
                       novaConta.empty() ? l->classifAnterior : TrimOpcI157(l->novaClassif), 30),
                   .descr = fw::CortarUTF8(novaDescr.empty() ? l->descrAnterior : novaDescr, 50),
                   .natureza = l->novaNatureza ? *l->novaNatureza : l->natureza.value_or(conta.natureza),
                   .valor = l->novoValor && !l->novoValor->IsZero() ? *l->novoValor
                                                                    : l->valor.value_or(Decimal{})};
            novas.push_back(std::move(n));
        }
        if (!linhas.empty() && !SaldoConfereI157(CalcularSaldoLiquidoI157(linhas), conta))
            AvisarDiferencaSaldo(conta);
    }
    fw::Transacao transacao(con);
    const auto excluir =
        con.Preparar("DELETE FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :pCodigoEmpresa "
                     "AND CODIGOESTAB = :pCodigoEstab AND CONTACTB = :pConta AND SEQUENCIA = "
                     ":pSequencia");
    for (const auto& [conta, sequencias] : carregadas_)
        for (const auto s : sequencias) {
            excluir->BindTodos({Variant(p_.empresa), Variant(p_.estab), Variant(conta), Variant(s)});
            excluir->Executar();
        }
    // New rows are numbered after the account's highest number of any date.
    std::map<std::int64_t, int> maiores;
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB, MAX(SEQUENCIA) FROM PLANOESPECPLANOANTERIOR WHERE "
                        "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab GROUP BY "
                        "CONTACTB",
                        {Variant(p_.empresa), Variant(p_.estab)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        maiores[rs->Valor(i, 0).AsInt64()] = static_cast<int>(rs->Valor(i, 1).AsInt64());
    std::map<std::int64_t, std::set<int>> gravadas;
    std::vector<int> sequencias;
    sequencias.reserve(novas.size());
    for (const auto& n : novas) {
        sequencias.push_back(++maiores[n.linha->conta]);
        gravadas[n.linha->conta].insert(sequencias.back());
    }
    fw::InserirEmBlocos(
        con, "PLANOESPECPLANOANTERIOR",
        {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "SEQUENCIA", "CLASSIFCONTAANTERIOR", "CONTACTBANTERIOR",
         "DESCRCONTAANTERIOR", "DATASALDO", "NATURSALDO", "VALORSALDO"},
        novas.size(),
        [&](std::size_t i, std::vector<Variant>& valores) {
            auto& n = novas[i];
            valores.emplace_back(p_.empresa);
            valores.emplace_back(p_.estab);
            valores.emplace_back(n.linha->conta);
            valores.emplace_back(sequencias[i]);
            valores.emplace_back(std::move(n.classif));
            valores.emplace_back(n.contaAnterior);
            valores.emplace_back(std::move(n.descr));
            valores.emplace_back(data);
            valores.emplace_back(n.natureza < 0 ? -1 : 1);
            valores.emplace_back(n.valor);
        },
        {}, kLinhasPorInsertI157);
    transacao.Confirmar();
    // What is on screen is now what is stored: a second save replaces these rows.
    carregadas_ = std::move(gravadas);
    for (std::size_t i = 0; i < novas.size(); ++i)
        novas[i].linha->sequencia = sequencias[i];
    teveAlteracao_ = false;
    msg_.AddConfirmacao("Contas atualizadas com sucesso!");
}

void PlanoAnteriorI157::ExcluirConta(std::int64_t conta) {
    auto& con = sessao_.GetConexao();
    const std::string conjunto =
        porPeriodo_ ? "DATASALDO BETWEEN :pInicio AND :pFim" : "DATASALDO < :pInicio";
    fw::Valores valores{Variant(p_.empresa), Variant(p_.estab), Variant(conta), Variant(dataSaldoInicial_)};
    if (porPeriodo_) valores.push_back(Variant(dataSaldoFinal_));
    try {
        fw::Transacao transacao(con);
        fw::ExecutarSQLDireto(con,
                              "DELETE FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
                              "CODIGOESTAB = :pCodigoEstab AND CONTACTB = :pConta AND " +
                                  conjunto,
                              valores);
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError("Problema ao excluir os registros no Banco de Dados! Mensagem original: " +
                          TextoErroGravacao(e));
    }
    carregadas_.erase(conta);
}

void PlanoAnteriorI157::ExcluirPeriodo(fw::Sessao& sessao, int empresa, int estab, fw::Data dia) {
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    fw::ExecutarSQLDireto(
        con,
        "DELETE FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
        "CODIGOESTAB = :pCodigoEstab AND DATASALDO BETWEEN :pInicio AND :pFim",
        {Variant(empresa), Variant(estab), Variant(dia.PrimeiroDiaMes()), Variant(dia.UltimoDiaMes())});
    transacao.Confirmar();
}

void PlanoAnteriorI157::LimparTabelaTemporaria(fw::Sessao& sessao, int empresa, int estab,
                                               std::int64_t usuario) {
    fw::ExecutarSQLDireto(sessao.GetConexao(),
                          "DELETE FROM AJUSTARAPELIDOPLANOESPECTMP WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
                          "CODIGOESTAB = :pCodigoEstab AND CODIGOUSUARIO = :pCodigoUsuario",
                          {Variant(empresa), Variant(estab), Variant(usuario)});
}

void PlanoAnteriorI157::GravarTabelaTemporaria(std::int64_t usuario) {
    auto& con = sessao_.GetConexao();
    try {
        fw::Transacao transacao(con);
        LimparTabelaTemporaria(sessao_, p_.empresa, p_.estab, usuario);
        const auto inserir = con.Preparar("INSERT INTO AJUSTARAPELIDOPLANOESPECTMP (CODIGOEMPRESA, "
                                          "CODIGOESTAB, CODIGOUSUARIO, ID, REGISTRO, DATA, "
                                          "NATUREZA, TIPO, NIVEL, ORDENACAO, CLASSIFICACAO, "
                                          "CLASSIFICACAOANT, DESCRICAO) VALUES (:pCodigoEmpresa, "
                                          ":pCodigoEstab, :pCodigoUsuario, :pId, :pRegistro, :pData, "
                                          ":pNatureza, :pTipo, :pNivel, :pOrdenacao, "
                                          ":pClassificacao, :pClassificacaoAnt, :pDescricao)");
        auto& a = *arquivo_;
        int id = 0;
        for (a.First(); !a.Eof(); a.Next()) {
            const auto texto = [&](const char* c) {
                return a.FieldByName(c).IsNull() ? std::string{} : a.FieldByName(c).AsString();
            };
            const auto codigo = texto("Cod_Cta");
            std::string semPontos = codigo;
            std::erase(semPontos, '.');
            const auto data =
                fw::Data::TryParse(texto("DT_ALT").size() == 8
                                       ? texto("DT_ALT").substr(0, 2) + "/" + texto("DT_ALT").substr(2, 2) +
                                             "/" + texto("DT_ALT").substr(4)
                                       : texto("DT_ALT"));
            inserir->BindTodos(
                {Variant(p_.empresa), Variant(p_.estab), Variant(usuario), Variant(++id),
                 Variant(fw::CortarUTF8(texto("REGISTRO"), 20)), data ? Variant(*data) : Variant(),
                 Variant(a.FieldByName("NaturezaConta").IsNull()
                             ? 1
                             : a.FieldByName("NaturezaConta").AsInteger()),
                 Variant(fw::CortarUTF8(texto("Ind_CTA"), 1)),
                 Variant(Decimal::FromDouble(
                     a.FieldByName("Nivel").IsNull() ? 0.0 : a.FieldByName("Nivel").AsFloat())),
                 Variant(CodigoNumericoI157(semPontos) ? std::to_string(*CodigoNumericoI157(semPontos))
                                                       : std::string("0")),
                 Variant(fw::CortarUTF8(codigo, 100)), Variant(fw::CortarUTF8(texto("Cod_Cta_Sup"), 100)),
                 Variant(fw::CortarUTF8(texto("Cta"), 300))});
            inserir->Executar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError("Problema ao incluir os registros no Banco de Dados! Mensagem original: " +
                          TextoErroGravacao(e));
    }
}

void PlanoAnteriorI157::SalvarConfiguracao(const std::filesystem::path& arquivo) {
    fw::TnClientDataSet ds("cdsConfiguracaoI157");
    CamposDetalhe(ds);
    ds.CreateDataSet();
    ds.LogChanges(false);
    const auto opc = [](const auto& v) { return v ? Variant(*v) : Variant(); };
    for (const auto& conta : contas_)
        for (const auto* l : LinhasDaConta(conta.conta)) {
            ds.Append();
            ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(p_.empresa));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(p_.estab));
            ds.FieldByName("CONTACTB").SetValue(Variant(l->conta));
            ds.FieldByName("SEQUENCIA").SetValue(Variant(l->sequencia));
            ds.FieldByName("CLASSIFCONTAANTERIOR").SetValue(Variant(l->classifAnterior));
            ds.FieldByName("CONTACTBANTERIOR").SetValue(Variant(l->contaAnterior));
            ds.FieldByName("DESCRCONTAANTERIOR").SetValue(Variant(l->descrAnterior));
            ds.FieldByName("NATURSALDO").SetValue(opc(l->natureza));
            ds.FieldByName("VALORSALDO").SetValue(opc(l->valor));
            ds.FieldByName("NOVACLASSIFCONTAANTERIOR").SetValue(opc(l->novaClassif));
            ds.FieldByName("NOVACONTACTBANTERIOR").SetValue(opc(l->novaConta));
            ds.FieldByName("NOVADESCRCONTAANTERIOR").SetValue(opc(l->novaDescr));
            ds.FieldByName("NOVANATURSALDO").SetValue(opc(l->novaNatureza));
            ds.FieldByName("NOVOVALORSALDO").SetValue(opc(l->novoValor));
            ds.FieldByName("TEMALTERACAO").SetValue(Variant(l->temAlteracao ? 1 : 0));
            ds.Post();
        }
    fw::SalvarXML(ds, arquivo);
}

void PlanoAnteriorI157::AbrirConfiguracao(const std::filesystem::path& arquivo) {
    fw::TnClientDataSet ds("cdsConfiguracaoI157");
    CamposDetalhe(ds);
    ds.CreateDataSet();
    fw::CarregarXML(ds, arquivo);
    const auto texto = [&](const char* c) -> std::optional<std::string> {
        return ds.FieldByName(c).IsNull() ? std::nullopt : std::optional(ds.FieldByName(c).AsString());
    };
    const auto inteiro = [&](const char* c) -> std::optional<int> {
        return ds.FieldByName(c).IsNull() ? std::nullopt : std::optional(ds.FieldByName(c).AsInteger());
    };
    const auto valor = [&](const char* c) -> std::optional<Decimal> {
        return ds.FieldByName(c).IsNull() ? std::nullopt : std::optional(ds.FieldByName(c).AsDecimal());
    };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("TEMALTERACAO").IsNull() || ds.FieldByName("TEMALTERACAO").AsInteger() == 0)
            continue;
        const auto conta = ds.FieldByName("CONTACTB").AsInt64();
        if (AcharConta(conta) == nullptr) continue;
        LinhaI157 l{.conta = conta,
                    .sequencia = ds.FieldByName("SEQUENCIA").AsInteger(),
                    .classifAnterior = texto("CLASSIFCONTAANTERIOR").value_or(""),
                    .contaAnterior = texto("CONTACTBANTERIOR").value_or(""),
                    .descrAnterior = texto("DESCRCONTAANTERIOR").value_or(""),
                    .natureza = inteiro("NATURSALDO"),
                    .valor = valor("VALORSALDO"),
                    .novaClassif = texto("NOVACLASSIFCONTAANTERIOR"),
                    .novaConta = texto("NOVACONTACTBANTERIOR"),
                    .novaDescr = texto("NOVADESCRCONTAANTERIOR"),
                    .novaNatureza = inteiro("NOVANATURSALDO"),
                    .novoValor = valor("NOVOVALORSALDO"),
                    .temAlteracao = true};
        const auto it = std::ranges::find_if(
            linhas_, [&](const LinhaI157& x) { return x.conta == l.conta && x.sequencia == l.sequencia; });
        std::size_t i = 0;
        if (it == linhas_.end()) {
            linhas_.push_back(l);
            i = linhas_.size() - 1;
        } else {
            const auto mesmo = [](const LinhaI157& a, const LinhaI157& b) {
                return a.classifAnterior == b.classifAnterior && a.contaAnterior == b.contaAnterior &&
                       a.descrAnterior == b.descrAnterior && a.natureza == b.natureza && a.valor == b.valor &&
                       a.novaClassif == b.novaClassif && a.novaConta == b.novaConta &&
                       a.novaDescr == b.novaDescr && a.novaNatureza == b.novaNatureza &&
                       a.novoValor == b.novoValor;
            };
            if (mesmo(*it, l)) continue;
            *it = l;
            i = static_cast<std::size_t>(it - linhas_.begin());
        }
        PostarLinha(i);
    }
}

} // namespace vorn::ecd
