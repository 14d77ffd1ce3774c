#include "core/sped_ecd/VornDPImportarECD_U.h"

#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/VornECDRegIFactory.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace vorn::ecd {
namespace {

const fw::DeclaracaoProcesso kDeclDPImportarECD{
    .caption = "Importar Arquivo da ECD",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true, .conferirConsulta = true},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .requerido = true},
         {.alias = "pAtualizarHistorico",
          .caption = "Atualizar cadastro Históricos",
          .hint = "Informe sim para atualizar a descrição dos históricos conforme o arquivo ECD. Históricos "
                  "novos ainda serão importados idependente deste parâmetro.",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pPlanoreferencial",
          .hint = "Informe o plano referencial para relacionamento, ou deixe em branco para não importar o "
                  "mesmo",
          .dicionario = "CODIGOPLANOREFER",
          .conferirConsulta = true},
         {.alias = "pCentroCusto",
          .caption = "Centro de Custo",
          .hint = "Informe o centro de custo sintético onde serão importados os centros de custo analiticos, "
                  "ou deixe em branco para não importar",
          .dicionario = "CODIGOCENTROCUSTO",
          .consulta = {.filtroExtra = [] { return std::string("TIPOCENTROCUSTO = 1"); }},
          .conferirConsulta = true},
         {.alias = "pImportarSaldoInicial",
          .caption = "Importar Saldo Inicial",
          .hint = "Informe Sim para importar os saldos iniciais das contas",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pImportarLancamentos",
          .caption = "Importar Lançamentos Contábeis",
          .hint = "Informe como devem ser importados os lançamentos contábeis. Totais pelo registro I155, "
                  "Individuais pelo registro I250.",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Totais=0;Individuais=1"},
         {.alias = "pArquivo",
          .caption = "Caminho do Arquivo",
          .hint = "Informe o caminho e arquivo para importação",
          .dicionario = "DICARQUIVOABRIR",
          .requerido = true,
          .filtroArquivo = "Arquivo ECD (*.txt;*.zip)|*.txt;*.zip|Todos (*.*)|*.*"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\140 Integração",
               .caption = "Importar ECD - SPED Contábil (Antiga)",
               .ordem = 20}},
};

// A zip's member is unpacked beside nothing else of the user's, and removed with the run.
class PastaTrabalhoImportarECD {
public:
    PastaTrabalhoImportarECD() {
        static std::atomic<int> sequencia{0};
        caminho_ = std::filesystem::temp_directory_path() /
                   fmt::format("vorn-ecd-{}-{}", ::getpid(), sequencia.fetch_add(1));
    }
    ~PastaTrabalhoImportarECD() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTrabalhoImportarECD(const PastaTrabalhoImportarECD&) = delete;
    PastaTrabalhoImportarECD& operator=(const PastaTrabalhoImportarECD&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

std::string SomenteDigitosImportarECD(std::string texto) {
    std::erase_if(texto, [](unsigned char c) { return !std::isdigit(c); });
    return texto;
}

// The previous-chart column holds numbers: a file code of digits only can name one.
std::optional<std::int64_t> CodigoNumericoImportarECD(const std::string& codigo) {
    if (codigo.empty() || codigo.size() > 18 ||
        !std::ranges::all_of(codigo, [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(codigo);
}

// Company account of each previous-chart account of the establishment.
std::map<std::int64_t, std::int64_t> PlanoAnteriorImportarECD(fw::Conexao& con, int empresa, int estab) {
    const auto linhas = fw::ExecutarSQLRO(
        con,
        "SELECT PA.CONTACTBANTERIOR, P.CONTACTB FROM PLANOESPEC P JOIN PLANOESPECPLANOANTERIOR PA "
        "ON PA.CODIGOEMPRESA = P.CODIGOEMPRESA AND PA.CONTACTB = P.CONTACTB "
        "WHERE P.CODIGOEMPRESA = :pCodigoEmpresa AND PA.CODIGOESTAB = :pCodigoEstab "
        "AND PA.CONTACTBANTERIOR IS NOT NULL ORDER BY PA.CONTACTBANTERIOR",
        {fw::Variant(empresa), fw::Variant(estab)});
    std::map<std::int64_t, std::int64_t> plano;
    for (std::size_t i = 0; i < linhas->RecordCount(); ++i)
        plano.try_emplace(linhas->Valor(i, 0).AsInt64(), linhas->Valor(i, 1).AsInt64());
    return plano;
}

struct ContaArquivoImportarECD {
    std::string superior;
    std::string descricao;
    std::string aglutinacao;
};

// The file's chart, read alone (nothing written), each account related through the previous chart. An
// aggregation code fills its account and every superior that has none yet.
void CarregarRelacaoImportarECD(TnConfigImpECD base, fw::Conexao& con, fw::TnClientDataSet& relacao) {
    const auto plano = PlanoAnteriorImportarECD(con, base.CodigoEmpresa, base.CodigoEstab);
    std::map<std::string, ContaArquivoImportarECD> contas;
    std::vector<std::string> ordem;
    base.SomenteRegistroI050 = true;
    base.NaoGravarObjetos = true;
    base.OnCarregarI050 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        const TMapRegistroI050 linha(registro);
        const auto codigo = linha.COD_CTA.AsString();
        if (contas
                .try_emplace(codigo,
                             ContaArquivoImportarECD{linha.COD_CTA_SUP.AsString(), linha.CTA.AsString(), {}})
                .second)
            ordem.push_back(codigo);
        if (base.progresso) base.progresso->MostrarTexto("Carregando contas do arquivo...");
    };
    base.OnCarregarI052 = [&](fw::TImporterFile&, fw::TRecord& registro, bool&) {
        if (ordem.empty()) return;
        const auto aglutinacao = TMapRegistroI052(registro).COD_AGL.AsString();
        // The walk stops at an account already given one, so a loop of superiors ends as well.
        for (auto conta = contas.find(ordem.back());
             conta != contas.end() && conta->second.aglutinacao.empty();
             conta = contas.find(conta->second.superior))
            conta->second.aglutinacao = aglutinacao;
    };
    TImportadorECD(base, {}).Importar();

    for (const auto& codigo : ordem) {
        const auto& conta = contas.at(codigo);
        relacao.Append();
        relacao.FieldByName("COD_CTA").SetValue(fw::Variant(codigo));
        const auto numero = CodigoNumericoImportarECD(codigo);
        const auto relacionada = numero ? plano.find(*numero) : plano.end();
        relacao.FieldByName("CONTACTB")
            .SetValue(fw::Variant(relacionada == plano.end() ? std::int64_t{0} : relacionada->second));
        relacao.FieldByName("COD_AGL").SetValue(fw::Variant(conta.aglutinacao));
        relacao.FieldByName("CTA").SetValue(fw::Variant(conta.descricao));
        relacao.Post();
    }
}

// The day before the fiscal year's first month: the date of the opening balances.
std::optional<fw::Data> DataSaldoInicialImportarECD(fw::Conexao& con, int empresa) {
    const auto cfg = fw::ExecutarSQLRO(
        con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull()) return std::nullopt;
    const auto inicio = cfg->Valor(0, 0).AsData();
    return inicio.PrimeiroDiaMes().AddDias(-1);
}

} // namespace

TVornDPImportarECD::TVornDPImportarECD(fw::Sessao& sessao) : TnDMPowerParam(sessao, kDeclDPImportarECD) {}

void TVornDPImportarECD::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (Param("pDataFinal").GetAsDate() < Param("pDataInicial").GetAsDate())
        throw fw::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial");
    auto& con = GetSessao().GetConexao();
    const fw::Valores empresa{fw::Variant(Param("pCodigoEmpresa").GetAsInteger())};
    // Without the chart's configuration no account can be classified; the user registers it first.
    if (fw::ExecutarSQLRO(con, "SELECT 1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa", empresa)
            ->RecordCount() == 0)
        throw fw::EnParam("pCodigoEmpresa", "Configuração do Plano específico não encontrada.");
}

void TVornDPImportarECD::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto inicio = std::chrono::steady_clock::now();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    const int estab = Param("pCodigoEstab").GetAsInteger();
    const fw::Valores chave{fw::Variant(empresa), fw::Variant(estab)};

    TnConfigImpECD config;
    config.CodigoEmpresa = empresa;
    config.CodigoEstab = estab;
    config.DataInicial = Param("pDataInicial").GetAsDate();
    config.DataFinal = Param("pDataFinal").GetAsDate();
    config.AtualizarHistorico = Param("pAtualizarHistorico").GetAsString() == "1";
    config.Planoreferencial =
        Param("pPlanoreferencial").Vazio() ? -1 : Param("pPlanoreferencial").GetAsInteger();
    const auto usaCentro = fw::ExecutarSQLRO(
        con, "SELECT UTILCENTROCUSTO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pCodigoEmpresa", {chave[0]});
    const bool centros = usaCentro->RecordCount() > 0 && usaCentro->Valor(0, 0).AsString() == "1";
    config.CentroCusto =
        centros && !Param("pCentroCusto").Vazio() ? Param("pCentroCusto").GetAsInteger() : -1;
    // Opening balances are never taken twice: not when the company has entries on their date already.
    const auto dataSaldoInicial = DataSaldoInicialImportarECD(con, empresa);
    const bool temSaldoAnterior =
        dataSaldoInicial &&
        fw::ExecutarSQLRO(con,
                          "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
                          ":pCodigoEstab AND DATALCTOCTB = :pData",
                          {chave[0], chave[1], fw::Variant(*dataSaldoInicial)})
                ->RecordCount() > 0;
    config.ImportarSaldoInicial = Param("pImportarSaldoInicial").GetAsString() == "1" && !temSaldoAnterior;
    config.ImportarLancamentos = Param("pImportarLancamentos").GetAsString() == "1"
                                     ? TTipoImpLancamentoECD::tecdIndividual
                                     : TTipoImpLancamentoECD::tecdTotal;
    const auto estabelecimento = fw::ExecutarSQLRO(con,
                                                   "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = "
                                                   ":pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                                                   chave);
    if (estabelecimento->RecordCount() > 0 && !estabelecimento->Valor(0, 0).IsNull())
        config.CNPJEstab = SomenteDigitosImportarECD(estabelecimento->Valor(0, 0).AsString());
    config.mensagens = &ControleMensagem();
    config.conexao = &con;
    fw::TnFraProgresso progresso(Progresso());
    progresso.MostrarMultiplo();
    config.progresso = &progresso;

    const PastaTrabalhoImportarECD pasta;
    config.Arquivo = ArquivoECDParaLeitura(Param("pArquivo").GetAsString(), pasta.Caminho()).string();

    fw::TnClientDataSet relacao{"curRelacContas"};
    relacao.AddField("COD_CTA", fw::TipoCampo::String, 100);
    relacao.AddField("CONTACTB", fw::TipoCampo::Float);
    relacao.AddField("COD_AGL", fw::TipoCampo::String, 100);
    relacao.AddField("CTA", fw::TipoCampo::String, 100);
    relacao.CreateDataSet();
    {
        // The chart's reading tells only its failures: its confirmation would read as the import's.
        fw::TnControleMensagem mensagensPlano;
        auto plano = config;
        plano.mensagens = &mensagensPlano;
        try {
            CarregarRelacaoImportarECD(plano, con, relacao);
        } catch (...) {
            for (const int no : mensagensPlano.Filhos()) {
                const auto& m = mensagensPlano.GetNo(no);
                Msg(m.tipo, m.texto);
            }
            throw;
        }
    }
    config.curRelacContas = &relacao;

    const auto gravados = TGravadorECD::ImportarArquivo(sessao, config);
    Msg(fw::TipoMensagem::Informacao,
        fmt::format(
            "Lançamentos: {}; históricos: {} novos, {} atualizados; centros de custo: {}; relações com "
            "o plano referencial: {}",
            gravados.lancamentos, gravados.historicos, gravados.historicosAtualizados, gravados.centrosCusto,
            gravados.relacoesReferenciais));
    Msg(fw::TipoMensagem::Sucesso, "Importação finalizada.");
    const auto gasto =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio);
    Msg(fw::TipoMensagem::Informacao, fmt::format("Tempo gasto: {:02}:{:02}:{:02}", gasto.count() / 3600,
                                                  gasto.count() / 60 % 60, gasto.count() % 60));
}

static const fw::RegistrarClasse<TVornDPImportarECD> regDPImportarECD{
    "TVornDPImportarECD", "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPImportarECD, "TVornDPImportarECD")};

} // namespace vorn::ecd
