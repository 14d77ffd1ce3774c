#include "core/integrations/VornDPExportaLctoCtb_U.h"

#include "core/integrations/VornDPExportaLctoCtbPartidaSimples_U.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::Variant;

const fw::DeclaracaoProcesso kDeclDPExportaLctoCtb{
    .caption = "Exportar Lançamentos para Arquivo",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab",
          .caption = "Filiais",
          .hint = "Informe as filiais para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto,
          .requerido = true},
         {.alias = "pLayout",
          .caption = "Gerar Arquivo",
          .hint = "Informe o layout para o arquivo",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Layout Variável - Débito/Crédito (Partida Dobrada)=0;Layout Fixo - Débito/Crédito "
                          "(Partida Simples)=1"},
         {.alias = "pCodigoEmpresaDestino",
          .caption = "Código Empresa para Arquivo",
          .hint = "Informe o código da empresa para o arquivo",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pCodigoEstabDestino",
          .caption = "Código de Filial para Arquivo",
          .hint = "Informe o código da filial para substituir os códigos da filiais atuais no arquivo",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para filtro dos lançamentos contábeis",
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pTipoLancamento",
          .caption = "Tipo Lançamento",
          .hint = "Informe o tipo do lançamento para o controle dos saldos",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pContaCtb",
          .caption = "Conta Contábil",
          .hint =
              "Informe a conta contábil para filtro dos lançamentos contábeis. Caso a conta seja Sintética "
              "todas as contas subordinadas serão consideradas",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pChaveInicial",
          .caption = "Sequência Inicial",
          .hint = "Informe a chave inicial para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pChaveFinal",
          .caption = "Sequência Final",
          .hint = "Informe a chave final para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pCodigoHistCtb",
          .caption = "Histórico",
          .hint = "Informe os códigos dos históricos para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pComplementoHist",
          .caption = "Complemento Histórico",
          .hint = "Informe um texto encontrado no complemento dos lançamentos para filtro dos lançamentos "
                  "contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pNumDocumento",
          .caption = "Número do Documento",
          .hint = "Informe o número do documento para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pCodigoUsuario",
          .caption = "Usuário",
          .hint = "Informe os códigos dos usuários do Morvane para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pOrigemLcto",
          .caption = "Origem",
          .hint = "Informe as origens dos lançamentos para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pLote",
          .caption = "Lote",
          .hint = "Informe os códigos dos lotes para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pArquivoDestino",
          .caption = "Arquivo Destino",
          .hint = "Informe o caminho + nome do arquivo que será criado com os lançamentos",
          .dicionario = "DICARQUIVOSALVAR",
          .requerido = true,
          .filtroArquivo = "Arquivo de integração(*.ctb)|*.ctb|Todos|*.*"},
         {.alias = "pManterHistCtb",
          .caption = "Manter Códigos dos Históricos",
          .hint =
              "Informe SIM para manter os códigos dos históricos no arquivo. Caso contrário, os históricos "
              "serão montados como complemento, usando o histórico Zero",
          .dicionario = "DICSIMNAO",
          .padrao = "1",
          .requerido = true},
         {.alias = "pGerarLctoGer",
          .caption = "Gerar Lançamentos Gerenciais",
          .hint = "Informe SIM para gerar os lançamentos gerenciais no arquivo",
          .dicionario = "DICSIMNAO",
          .padrao = "1",
          .requerido = true},
         {.alias = "pIncluirChaveLcto",
          .caption = "Incluir Chave dos Lançamentos",
          .hint = "Informe SIM para gerar as chaves dos lançamentos contábeis no arquivo",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Exportar Lançamentos para Arquivo",
               .ordem = 20}},
};

// Placeholders of the export's query before the filter's: the company.
constexpr std::size_t kValoresAntesFiltroExportaLctoCtb = 1;

std::string ValorArquivoExportaLctoCtb(const fw::Decimal& v) {
    return v.Rescale(2).ToString();
}

// Free text on one line of the file: a line break would start a line of its own.
std::string TextoLinhaExportaLctoCtb(std::string_view texto) {
    std::string s = fw::ExcluiAcentos(texto);
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return s;
}

std::int64_t ChaveExportaLctoCtb(const std::string& texto, const char* alias, const char* mensagem) {
    const auto t = fw::Trim(texto);
    if (t.empty()) return 0;
    const auto digitos = fw::LimparStrToInteger(t);
    if (digitos != t || digitos.size() > 18) throw fw::EnParam(alias, mensagem);
    return std::stoll(digitos);
}

} // namespace

TVornDPExportaLctoCtb::TVornDPExportaLctoCtb(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPExportaLctoCtb) {}

void TVornDPExportaLctoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FLayout = fw::InteiroOuZero(fw::Trim(Param("pLayout").GetAsString()));
    FCodigoEmpresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    if (FCodigoEmpresa == 0) throw fw::EnParam("pDataInicial", "Empresa/Filial não selecionada!");
    const auto ini = fw::Data::TryParse(fw::Trim(Param("pDataInicial").GetAsString()));
    if (!ini || ini->IsNull()) throw fw::EnParam("pDataInicial", "Data inicial para filtro incorreta!");
    const auto fim = fw::Data::TryParse(fw::Trim(Param("pDataFinal").GetAsString()));
    if (!fim || fim->IsNull()) throw fw::EnParam("pDataFinal", "Data final para filtro incorreta!");
    FDataIni = *ini;
    FDataFim = *fim;
    if (FDataIni > FDataFim)
        throw fw::EnParam("pDataInicial", "A data inicial não pode ser maior que a data final!");
    FChaveInicial = ChaveExportaLctoCtb(Param("pChaveInicial").GetAsString(), "pChaveInicial",
                                        "Chave inicial para filtro incorreta!");
    FChaveFinal = ChaveExportaLctoCtb(Param("pChaveFinal").GetAsString(), "pChaveFinal",
                                      "Chave final para filtro incorreta!");
    // An empty end key leaves the range open above.
    if (FChaveFinal != 0 && FChaveInicial > FChaveFinal)
        throw fw::EnParam("pChaveInicial", "A chave inicial não pode ser maior que a chave final!");
    FCodigoEstabDes = fw::Trim(Param("pCodigoEstabDestino").GetAsString());
    if (!FCodigoEstabDes.empty() && fw::LimparStrToInteger(FCodigoEstabDes) != FCodigoEstabDes)
        throw fw::EnParam("pCodigoEstabDestino", "Informe o código numérico da filial para o arquivo.");
    FManterCodigoHistCtb = fw::Trim(Param("pManterHistCtb").GetAsString()) != "0";
    FGerarLctoGer = fw::Trim(Param("pGerarLctoGer").GetAsString()) != "0";
    FIncluirChaveLcto = fw::Trim(Param("pIncluirChaveLcto").GetAsString()) == "1";
    if (FLayout != 0 && FLayout != 1) throw fw::EnParam("pLayout", "Layout de arquivo não disponível.");
    FCodEmpresaDest = fw::Trim(Param("pCodigoEmpresaDestino").GetAsString());
    if (FLayout == 1 && !FCodEmpresaDest.empty() &&
        fw::LimparStrToInteger(FCodEmpresaDest) != FCodEmpresaDest)
        throw fw::EnParam("pCodigoEmpresaDestino", "Informe o código numérico da empresa para o arquivo.");
    FArquivoDestino = ArquivoDestino();
    // Every filter is read now, so a wrong one is refused on its item before anything is written.
    std::vector<Variant> valores(kValoresAntesFiltroExportaLctoCtb);
    MontarFiltro(valores);
}

std::filesystem::path TVornDPExportaLctoCtb::ArquivoDestino() {
    const auto texto = fw::Trim(Param("pArquivoDestino").GetAsString());
    const std::filesystem::path caminho(texto);
    if (texto.empty() || caminho.filename().empty())
        throw fw::EnParam("pArquivoDestino", "Informe o caminho do arquivo seguido do nome e extensão!");
    try {
        // A web job writes into its own folder and offers the file; elsewhere only inside the data folder.
        if (const auto& atual = GetSessao().Servico<fw::JobAtual>(); atual.job)
            return atual.pasta / fw::NomeArquivoSeguro(caminho.filename().string());
        return fw::CaminhoNaPastaDados(texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pArquivoDestino", e.what());
    }
}

std::string TVornDPExportaLctoCtb::MontarFiltro(std::vector<Variant>& valores) {
    auto& con = GetSessao().GetConexao();
    std::string filtro;
    auto intervalo = [&](const char* alias, std::string_view coluna,
                         fw::TipoFiltro tipo = fw::TipoFiltro::Numerico) {
        const auto texto = fw::Trim(Param(alias).GetAsString());
        if (texto.empty()) return;
        try {
            filtro += fw::FiltroIntervaloVinculado(coluna, texto, valores, tipo);
        } catch (const std::exception& e) {
            throw fw::EnParam(alias, fw::TextoErroParaUsuario(e));
        }
    };
    if (const auto contas = fw::Trim(Param("pContaCtb").GetAsString()); !contas.empty()) {
        const auto analiticas = fw::PegarContasAnaliticas(con, FCodigoEmpresa, contas);
        if (analiticas.empty())
            throw fw::EnParam("pContaCtb", "Nenhuma conta analítica na seleção informada.");
        std::string lista;
        for (const auto c : analiticas)
            lista += (lista.empty() ? "" : ";") + std::to_string(c);
        const auto deb = fw::FiltroIntervaloVinculado("L.CONTACTBDEB", lista, valores);
        const auto cred = fw::FiltroIntervaloVinculado("L.CONTACTBCRED", lista, valores);
        filtro += " and (" + deb.substr(5) + " or " + cred.substr(5) + ")";
    }
    intervalo("pCodigoEstab", "L.CODIGOESTAB");
    if (const auto doc = fw::Trim(Param("pNumDocumento").GetAsString()); !doc.empty()) {
        filtro += fmt::format(" and L.NUMERODCTO = :pFiltro{}", valores.size());
        valores.emplace_back(doc);
    }
    intervalo("pCodigoUsuario", "L.CODIGOUSUARIO");
    intervalo("pCodigoHistCtb", "L.CODIGOHISTCTB");
    intervalo("pOrigemLcto", "L.CODIGOORIGLCTOCTB", fw::TipoFiltro::Texto);
    intervalo("pLote", "L.CODIGOLOTECTB");
    if (const auto compl_ = Param("pComplementoHist").GetAsString(); !fw::Trim(compl_).empty()) {
        filtro += fmt::format(" and UPPER(L.COMPLHIST) like :pFiltro{}", valores.size());
        valores.emplace_back("%" + fw::MaiusculaBR(compl_) + "%");
    }
    if (FChaveInicial != 0) {
        filtro += fmt::format(" and L.CHAVELCTOCTB >= :pFiltro{}", valores.size());
        valores.emplace_back(FChaveInicial);
    }
    if (FChaveFinal != 0) {
        filtro += fmt::format(" and L.CHAVELCTOCTB <= :pFiltro{}", valores.size());
        valores.emplace_back(FChaveFinal);
    }
    filtro += fmt::format(" and L.DATALCTOCTB between :pFiltro{} and :pFiltro{}", valores.size(),
                          valores.size() + 1);
    valores.emplace_back(FDataIni);
    valores.emplace_back(FDataFim);
    if (FLayout == 1) {
        std::string tipos;
        for (const auto& tipo : fw::StrToStrArray(fw::Trim(Param("pTipoLancamento").GetAsString()), ";")) {
            if (fw::Trim(tipo).empty()) continue;
            tipos += fmt::format("{}:pFiltro{}", tipos.empty() ? "" : ", ", valores.size());
            valores.emplace_back(fw::Trim(tipo));
        }
        if (!tipos.empty()) filtro += " and L.TIPOLANCAMENTO in (" + tipos + ")";
    }
    return filtro;
}

void TVornDPExportaLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (!fw::ValidarForcarDir(FArquivoDestino.parent_path()))
        throw fw::EnParam("pArquivoDestino", "Pasta de destino para os arquivos inexistente!");
    if (FLayout == 0) return GerarLayoutVariavel(FArquivoDestino);
    TVornDPExportaLctoCtbPartidaSimples simples;
    simples.FArquivoDestino = FArquivoDestino;
    std::vector<Variant> valores(kValoresAntesFiltroExportaLctoCtb);
    simples.FFiltroLctoCtb = MontarFiltro(valores);
    simples.FValoresFiltro.assign(valores.begin() + kValoresAntesFiltroExportaLctoCtb, valores.end());
    simples.FCodigoEmpresa = FCodigoEmpresa;
    simples.FCodEmpresaDest = FCodEmpresaDest;
    simples.FIncluirChaveLcto = FIncluirChaveLcto;
    simples.FManterCodHistCtb = FManterCodigoHistCtb;
    Progresso().Iniciar(0, "Processando Arquivo, Aguarde...");
    const auto registros = simples.Executar(GetSessao().GetConexao(), [this] { VerificarCancelamento(); });
    OferecerArquivo(FArquivoDestino);
    if (registros == 0) {
        Msg(fw::TipoMensagem::Aviso, "Nenhum lançamento encontrado para os filtros informados.");
        return;
    }
    Msg(fw::TipoMensagem::Sucesso, fmt::format("Arquivo gerado com sucesso: {} ({} registro(s))",
                                               FArquivoDestino.filename().string(), registros));
}

void TVornDPExportaLctoCtb::OferecerArquivo(const std::filesystem::path& arquivo) {
    if (auto* job = GetSessao().Servico<fw::JobAtual>().job)
        job->AdicionarArquivo({arquivo.filename().string(), arquivo, "text/plain; charset=windows-1252"});
}

void TVornDPExportaLctoCtb::GerarLayoutVariavel(const std::filesystem::path& arquivo) {
    auto& con = GetSessao().GetConexao();
    std::vector<Variant> valores(kValoresAntesFiltroExportaLctoCtb);
    const auto filtro = MontarFiltro(valores);
    std::vector<Variant> valoresLinhas{Variant(FCodigoEmpresa)};
    valoresLinhas.insert(valoresLinhas.end(), valores.begin() + kValoresAntesFiltroExportaLctoCtb,
                         valores.end());
    const std::string colunasGer =
        FGerarLctoGer ? "G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.VALORLCTOGER"
                      : "NULL AS NATURLCTOCTB, NULL AS CODIGOCENTROCUSTO, NULL AS VALORLCTOGER";
    const std::string juncaoGer = FGerarLctoGer
                                      ? " LEFT JOIN LCTOGER G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
                                        "G.CHAVELCTOCTB = L.CHAVELCTOCTB"
                                      : "";
    const auto sqlLinhas =
        "SELECT L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
        "L.VALORLCTOCTB, L.CODIGOHISTCTB, L.COMPLHIST, H.DESCRHISTCTB, " +
        colunasGer + " FROM LCTOCTB L LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = L.CODIGOHISTCTB" +
        juncaoGer + " WHERE L.CODIGOEMPRESA = :pEmpresa" + filtro +
        (FGerarLctoGer ? " ORDER BY L.CHAVELCTOCTB, G.NATURLCTOCTB DESC, G.CODIGOCENTROCUSTO"
                       : " ORDER BY L.CHAVELCTOCTB");
    Progresso().Iniciar(0, "Gerando arquivo de lançamentos...");
    std::int64_t lctos = 0;
    // One read in the key's order, streamed: pages of keys made the database sort what was left of the
    // period once per page when it chose the period's index.
    fw::GravarArquivoEmPartes(arquivo, [&](const fw::EscritorArquivo& escrever) {
        std::string texto;
        const auto descarregar = [&] {
            escrever(fw::Utf8ParaCp1252(texto));
            texto.clear();
            Progresso().Texto(fmt::format("Gerando arquivo de lançamentos... {} lançamento(s)", lctos));
        };
        const auto rs = fw::ExecutarSQLCursor(con, sqlLinhas, valoresLinhas);
        std::int64_t chaveAnterior = -1;
        VerificarCancelamento();
        while (rs->Proximo()) {
            const auto textoColuna = [&](std::size_t c) {
                return rs->IsNull(c) ? std::string{} : rs->GetTexto(c);
            };
            const auto chave = rs->GetInt64(0);
            if (chave != chaveAnterior) {
                if (lctos > 0 && lctos % kLctosPorPagina == 0) {
                    descarregar();
                    VerificarCancelamento();
                }
                chaveAnterior = chave;
                ++lctos;
                std::string linha;
                if (FIncluirChaveLcto) linha += " " + std::to_string(chave) + ",";
                linha += " " + (FCodigoEstabDes.empty() ? textoColuna(1) : FCodigoEstabDes) + ",";
                const auto data = rs->Valor(2).AsData();
                linha += fmt::format(" {:02d}{:02d}{:04d},", data.Dia(), data.Mes(), data.Ano());
                linha += " " + (rs->IsNull(3) ? std::string("0") : rs->GetTexto(3)) + ",";
                linha += " " + (rs->IsNull(4) ? std::string("0") : rs->GetTexto(4)) + ",";
                linha += " " + ValorArquivoExportaLctoCtb(rs->GetDecimal(5)) + ",";
                if (FManterCodigoHistCtb) {
                    linha += (rs->IsNull(6) ? std::string("0") : rs->GetTexto(6)) + ",";
                    if (!rs->IsNull(7)) linha += "\"" + TextoLinhaExportaLctoCtb(rs->GetTexto(7)) + "\"";
                } else {
                    linha += " 0,";
                    if (!rs->IsNull(6))
                        linha += "\"" +
                                 TextoLinhaExportaLctoCtb(fw::MontarHist(textoColuna(8), textoColuna(7))) +
                                 "\"";
                }
                texto += linha + "\r\n";
            }
            if (!rs->IsNull(9)) {
                const auto natureza = rs->GetInt64(9);
                texto += std::string("XX;") +
                         (natureza == 1    ? "D,"
                          : natureza == -1 ? "C,"
                                           : "X,") +
                         fw::PreencherEsquerda(rs->GetTexto(10), 10) + ", " +
                         ValorArquivoExportaLctoCtb(rs->GetDecimal(11)) + ",\r\n";
            }
        }
        descarregar();
    });
    OferecerArquivo(arquivo);
    if (lctos == 0) {
        Msg(fw::TipoMensagem::Aviso, "Nenhum lançamento encontrado para os filtros informados.");
        return;
    }
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Arquivo gerado com sucesso: {} ({} lançamento(s))", arquivo.filename().string(), lctos));
}

static const fw::RegistrarClasse<TVornDPExportaLctoCtb> regDPExportaLctoCtb{
    "TVornDPExportaLctoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPExportaLctoCtb, "TVornDPExportaLctoCtb")};

} // namespace vorn
