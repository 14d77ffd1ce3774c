#include "core/integrations/VornDPGerarArqMagnetico_U.h"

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
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kArquivoPadraoArqMagnetico = "PREVI.TXT";

const fw::DeclaracaoProcesso kDeclDPGerarArqMagnetico{
    .caption = "Portaria MPS/SRP 58/2005 - Previdência Social",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .caption = "Filiais", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pArqDestino",
          .caption = "Unidade e caminho para gerar",
          .dicionario = "DICARQUIVOSALVAR",
          .padrao = kArquivoPadraoArqMagnetico,
          .requerido = true},
         {.alias = "pIncluiChave",
          .caption = "Incluir numeração de chave?",
          .dicionario = "DICSIMNAO",
          .padrao = "0"},
         {.alias = "pCodigoMunicipio",
          .caption = "Código município da empresa conforme tabela IBGE",
          .dicionario = "DICINTEIRO7",
          .requerido = true},
         {.alias = "pNumSuframa", .caption = "Número inscrição na SUFRAMA", .tipo = fw::TipoItemParam::Texto},
         {.alias = "pTipoEstabelec",
          .caption = "Tipo de Estabelecimento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .listaValores = "Normal=0;Centralizador de Escrituração=1;Centralizado de Escrituração=2"},
         {.alias = "pTipoEscrit",
          .caption = "Tipo de Escrituração",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .listaValores = "Diário Geral=0;Diário e Razão Aux/Liv Caixa=1"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "90 Arquivos",
               .caption = "Portaria MPS/SRP 58/2005 - Previdência Social",
               .ordem = 40}},
};

// The program that produces the file (record 0100).
constexpr const char* kSoftwareArqMagnetico = "Vorn Contabilidade";

struct ContaArqMagnetico {
    std::int64_t conta = 0;
    int tipo = 2;
    std::string classif;
    std::string descr;
    int grupo = 1;
};

std::string DigitosArqMagnetico(std::string_view s) {
    return fw::LimparStrToInteger(s);
}

std::string DataArqMagnetico(const fw::Data& d) {
    return fmt::format("{:02d}{:02d}{:04d}", d.Dia(), d.Mes(), d.Ano());
}

std::string ValorArqMagnetico(const fw::Decimal& v) {
    return v.Rescale(2).ToString();
}

std::string ClassifPaiArqMagnetico(const std::string& classif) {
    const auto ponto = classif.rfind('.');
    return ponto == std::string::npos ? std::string{} : classif.substr(0, ponto);
}

std::string CodigoContaArqMagnetico(const ContaArqMagnetico& c) {
    if (c.tipo == 1) return DigitosArqMagnetico(c.classif);
    return DigitosArqMagnetico(ClassifPaiArqMagnetico(c.classif)) + std::to_string(c.conta);
}

// Lines of one file, counted per record type.
class LinhasArqMagnetico {
public:
    void Registro(const std::string& tipo, const std::vector<std::string>& campos) {
        texto_ += tipo + "|";
        for (const auto& c : campos)
            texto_ += fw::Trim(c) + "|";
        texto_ += "\r\n";
        ++contagem_[tipo];
    }
    int Contagem(const std::string& tipo) const {
        const auto achou = contagem_.find(tipo);
        return achou == contagem_.end() ? 0 : achou->second;
    }
    std::string Retirar() {
        auto t = fw::Utf8ParaCp1252(texto_);
        texto_.clear();
        return t;
    }

private:
    std::string texto_;
    std::map<std::string, int> contagem_;
};

std::string TelefoneArqMagnetico(const Variant& ddd, const Variant& numero) {
    if (numero.IsNull() || numero.AsInt64() == 0) return {};
    if (ddd.IsNull() || ddd.AsInt64() == 0) return numero.AsString();
    return ddd.AsString() + numero.AsString();
}

} // namespace

TVornDPGerarArqMagnetico::TVornDPGerarArqMagnetico(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPGerarArqMagnetico) {}

void TVornDPGerarArqMagnetico::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The browser downloads the file from the job: there is no path to name.
    if (fw::EhHttpExe()) {
        Param("pArqDestino").SetVisivel(false);
        Param("pArqDestino").SetRequerido(false);
    }
}

void TVornDPGerarArqMagnetico::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    empresa_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    if (empresa_ == 0) throw fw::EnParam("pCodigoEmpresa", "Informe a empresa.");
    const auto ini = fw::Data::TryParse(fw::Trim(Param("pDataInicial").GetAsString()));
    const auto fim = fw::Data::TryParse(fw::Trim(Param("pDataFinal").GetAsString()));
    if (!ini || ini->IsNull()) throw fw::EnParam("pDataInicial", "Data inicial inválida!");
    if (!fim || fim->IsNull()) throw fw::EnParam("pDataFinal", "Data final inválida!");
    if (*ini > *fim) throw fw::EnParam("pDataInicial", "A data inicial não pode ser maior que a data final!");
    inicio_ = *ini;
    fim_ = *fim;
    const auto municipio = fw::Trim(Param("pCodigoMunicipio").GetAsString());
    // The IBGE table's codes have seven digits (state, municipality, check digit).
    if (fw::LimparStrToInteger(municipio) != municipio || municipio.size() != 7)
        throw fw::EnParam("pCodigoMunicipio", "Informe o código IBGE do município, com sete dígitos.");
    const auto suframa = fw::Trim(Param("pNumSuframa").GetAsString());
    if (fw::LimparStrToInteger(suframa) != suframa || suframa.size() > 9)
        throw fw::EnParam("pNumSuframa", "Informe a inscrição na SUFRAMA com até nove dígitos.");
    const auto& job = GetSessao().Servico<fw::JobAtual>();
    auto texto = fw::Trim(Param("pArqDestino").GetAsString());
    // A job names its file in its own folder; the item's name when none is given.
    if (texto.empty() && job.job) texto = kArquivoPadraoArqMagnetico;
    const std::filesystem::path caminho(texto);
    if (texto.empty() || caminho.filename().empty())
        throw fw::EnParam("pArqDestino", "Informe o caminho do arquivo seguido do nome e extensão!");
    try {
        if (job.job)
            arquivo_ = job.pasta / fw::NomeArquivoSeguro(caminho.filename().string());
        else
            arquivo_ = fw::CaminhoNaPastaDados(texto);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pArqDestino", e.what());
    }
}

void TVornDPGerarArqMagnetico::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    // Groups 1..9: type (1 asset, 2 liability, 3 result) and nature (1 debtor, -1 creditor).
    std::array<int, 10> tipoGrupo{}, naturGrupo{};
    {
        std::string colunas;
        for (int g = 1; g <= 9; ++g)
            colunas += fmt::format("{}TIPOGRUPO{}, NATURGRUPO{}", g > 1 ? ", " : "", g, g);
        const auto cfg =
            fw::ExecutarSQL(con, "SELECT " + colunas + " FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
                            {Variant(empresa_)});
        if (cfg->RecordCount() == 0)
            throw fw::EnParam("pCodigoEmpresa", "A empresa não tem a configuração do plano de contas.");
        for (int g = 1; g <= 9; ++g) {
            tipoGrupo[g] = cfg->Valor(0, 2 * (g - 1)).IsNull() ? 0 : cfg->Valor(0, 2 * (g - 1)).AsInt();
            naturGrupo[g] =
                cfg->Valor(0, 2 * (g - 1) + 1).IsNull() ? 1 : cfg->Valor(0, 2 * (g - 1) + 1).AsInt();
        }
    }
    std::vector<ContaArqMagnetico> plano;
    std::map<std::int64_t, std::size_t> porConta;
    std::map<std::string, bool> sinteticas;
    {
        const auto rs =
            fw::ExecutarSQL(con,
                            "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC "
                            "WHERE CODIGOEMPRESA = :pEmpresa",
                            {Variant(empresa_)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            ContaArqMagnetico c{rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsInt(),
                                rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsString()};
            c.grupo =
                !c.classif.empty() && c.classif[0] >= '1' && c.classif[0] <= '9' ? c.classif[0] - '0' : 1;
            if (c.tipo == 1) sinteticas[c.classif] = true;
            plano.push_back(std::move(c));
        }
        // One order on every database: the classification byte by byte (a server's collation may weigh
        // the dots otherwise), then the kind and the code for accounts that share one.
        std::sort(plano.begin(), plano.end(), [](const ContaArqMagnetico& a, const ContaArqMagnetico& b) {
            return std::tie(a.classif, a.tipo, a.conta) < std::tie(b.classif, b.tipo, b.conta);
        });
        for (std::size_t i = 0; i < plano.size(); ++i)
            porConta[plano[i].conta] = i;
    }
    auto codigoDe = [&](const Variant& conta) -> std::string {
        if (conta.IsNull()) return {};
        const auto achou = porConta.find(conta.AsInt64());
        return achou == porConta.end() ? conta.AsString() : CodigoContaArqMagnetico(plano[achou->second]);
    };
    std::vector<Variant> valoresEstab;
    const auto filtroEstab = [&](std::string_view coluna, std::vector<Variant>& valores) {
        try {
            return fw::FiltroIntervaloVinculado(coluna, fw::Trim(Param("pCodigoEstab").GetAsString()),
                                                valores);
        } catch (const std::exception& e) {
            throw fw::EnParam("pCodigoEstab", fw::TextoErroParaUsuario(e));
        }
    };
    // Establishment 1 identifies the company; without it, its first establishment.
    const auto ident = fw::ExecutarSQL(
        con,
        "SELECT F.NOMEESTAB, F.TIPOINSCR, F.INSCRFEDERAL, F.SIGLAESTADO, F.INSCRESTAD, F.INSCRMUNIC, "
        "C.NOMECONT, "
        "C.TIPOINSCR, C.INSCRFEDERAL, C.NUMEROREG, C.CEPENDERCONT, C.ENDERECOCONT, C.NUMENDERCONT, "
        "C.COMPLENDERCONT, "
        "C.BAIRROENDERCONT, C.DDDFONE, C.NUMEROFONE, C.DDDFAX, C.NUMEROFAX, C.EMAIL, F.CODIGOESTAB FROM "
        "ESTAB F LEFT "
        "OUTER JOIN CFGEMPRESAGEM CFG ON F.CODIGOEMPRESA = CFG.CODIGOEMPRESA LEFT OUTER JOIN CONTADOR C ON "
        "CFG.CONTADORRESPCNPJ = C.CODIGOCONT WHERE F.CODIGOEMPRESA = :pEmpresa ORDER BY F.CODIGOESTAB "
        "{LIMIT(1)}",
        {Variant(empresa_)});
    if (ident->RecordCount() == 0)
        throw fw::EnParam("pCodigoEmpresa", "A empresa não tem estabelecimento cadastrado.");
    auto id = [&](std::size_t c) {
        return ident->Valor(0, c).IsNull() ? std::string{} : ident->Valor(0, c).AsString();
    };
    if (ident->Valor(0, 20).AsInt() != 1)
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("A empresa não tem o estabelecimento 1: o arquivo identifica o estabelecimento {}.",
                        id(20)));
    auto inscr = [&](std::size_t tipoCol, std::size_t inscrCol, int tipo) {
        return id(tipoCol) == std::to_string(tipo) ? DigitosArqMagnetico(id(inscrCol)) : std::string{};
    };
    const auto dIni = DataArqMagnetico(inicio_), dFim = DataArqMagnetico(fim_);
    LinhasArqMagnetico linhas;
    std::int64_t totalI = 2;
    if (!fw::ValidarForcarDir(arquivo_.parent_path()))
        throw fw::EnParam("pArqDestino", "A pasta de destino não pôde ser criada.");
    Progresso().Iniciar(0, "Processando Plano de Contas...");
    fw::GravarArquivoEmPartes(arquivo_, [&](const fw::EscritorArquivo& escrever) {
        linhas.Registro(
            "0000",
            {id(0), inscr(1, 2, 2), inscr(1, 2, 1), inscr(1, 2, 3), "", id(3), DigitosArqMagnetico(id(4)),
             fw::Trim(Param("pCodigoMunicipio").GetAsString()), DigitosArqMagnetico(id(5)),
             fmt::format("{:09d}", fw::InteiroOuZero(fw::Trim(Param("pNumSuframa").GetAsString()))),
             Param("pTipoEstabelec").GetAsString(), dIni, dFim, "002", "61", "2"});
        linhas.Registro("0001", {"0"});
        std::string reg;
        for (const char c : id(9))
            if (std::isalnum(static_cast<unsigned char>(c))) reg += c;
        linhas.Registro("0050", {id(6), inscr(7, 8, 2), inscr(7, 8, 1), inscr(7, 8, 3), "", reg, dIni, dFim,
                                 id(10), id(11), id(12), id(13), id(14), "", "",
                                 TelefoneArqMagnetico(ident->Valor(0, 15), ident->Valor(0, 16)),
                                 TelefoneArqMagnetico(ident->Valor(0, 17), ident->Valor(0, 18)), id(19)});
        linhas.Registro("0100", {kSoftwareArqMagnetico, "", dIni, dFim, "", "", "", "", ""});
        linhas.Registro("0990", {"0005"});
        linhas.Registro("I001", {"1"});
        linhas.Registro("I005", {Param("pTipoEscrit").GetAsString() == "0" ? "G" : "A", ""});
        for (const auto& c : plano) {
            const int tg = tipoGrupo[c.grupo];
            const auto natureza = tg == 1 || tg == 2          ? std::to_string(tg)
                                  : naturGrupo[c.grupo] == -1 ? "3"
                                                              : "4";
            const auto pai = ClassifPaiArqMagnetico(c.classif);
            const auto superior = c.tipo == 2 && sinteticas.count(c.classif) ? DigitosArqMagnetico(c.classif)
                                                                             : DigitosArqMagnetico(pai);
            linhas.Registro("I050", {dIni, natureza, c.tipo == 1 ? "S" : "A",
                                     std::to_string(fw::ContarQtdeChar(c.classif, '.') + 1),
                                     CodigoContaArqMagnetico(c), superior, c.descr});
            ++totalI;
        }
        escrever(linhas.Retirar());
        // Balances of normal entries, merged over the chosen establishments: each date opens from the
        // account's previous closing balance, the first from the balance before the period.
        Progresso().Texto("Processando Movimentação Contábil...");
        std::vector<Variant> vAnt{Variant(empresa_), Variant(inicio_)};
        const auto fAnt = filtroEstab("CODIGOESTAB", vAnt);
        const auto anteriores =
            fw::ExecutarSQL(con,
                            "SELECT CONTACTB, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB WHERE "
                            "CODIGOEMPRESA = :pEmpresa AND DATASALDO < :pInicio AND TIPOLANCAMENTO = "
                            "'LN'" +
                                fAnt + " GROUP BY CONTACTB",
                            vAnt);
        std::map<std::int64_t, fw::Decimal> saldo;
        auto naturezaDe = [&](std::int64_t conta) {
            const auto achou = porConta.find(conta);
            return achou == porConta.end() ? 1 : naturGrupo[plano[achou->second].grupo] == -1 ? -1 : 1;
        };
        for (std::size_t i = 0; i < anteriores->RecordCount(); ++i) {
            const auto conta = anteriores->Valor(i, 0).AsInt64();
            saldo[conta] = (anteriores->Valor(i, 1).AsDecimal() - anteriores->Valor(i, 2).AsDecimal()) *
                           fw::Decimal(naturezaDe(conta));
        }
        std::vector<Variant> vMov{Variant(empresa_), Variant(inicio_), Variant(fim_)};
        const auto fMov = filtroEstab("CODIGOESTAB", vMov);
        const auto movimento =
            fw::ExecutarSQL(con,
                            "SELECT CONTACTB, DATASALDO, SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB "
                            "WHERE CODIGOEMPRESA = :pEmpresa AND DATASALDO BETWEEN :pInicio AND :pFim "
                            "AND TIPOLANCAMENTO = 'LN'" +
                                fMov + " GROUP BY CONTACTB, DATASALDO ORDER BY DATASALDO, CONTACTB",
                            vMov);
        struct FinalArqMagnetico {
            std::string classif;
            int tipo;
            std::string codigo;
            fw::Decimal saldo;
            int natureza;
        };
        std::map<std::pair<std::string, std::int64_t>, FinalArqMagnetico> finais;
        auto indicador = [](const fw::Decimal& v, int natureza) {
            return (v.Sign() < 0 ? -natureza : natureza) == 1 ? "D" : "C";
        };
        for (std::size_t i = 0; i < movimento->RecordCount(); ++i) {
            const auto conta = movimento->Valor(i, 0).AsInt64();
            const auto deb = movimento->Valor(i, 2).AsDecimal(), cred = movimento->Valor(i, 3).AsDecimal();
            const int natureza = naturezaDe(conta);
            const auto inicial = saldo[conta];
            const auto final_ = inicial + (natureza == 1 ? deb - cred : cred - deb);
            saldo[conta] = final_;
            linhas.Registro("I150", {codigoDe(movimento->Valor(i, 0)),
                                     DataArqMagnetico(movimento->Valor(i, 1).AsData()),
                                     ValorArqMagnetico(inicial.Abs()), indicador(inicial, natureza),
                                     ValorArqMagnetico(deb), ValorArqMagnetico(cred),
                                     ValorArqMagnetico(final_.Abs()), indicador(final_, natureza)});
            ++totalI;
            const auto achou = porConta.find(conta);
            if (achou != porConta.end() && tipoGrupo[plano[achou->second].grupo] == 3) {
                const auto& c = plano[achou->second];
                finais[{c.classif, conta}] = {c.classif, c.tipo, CodigoContaArqMagnetico(c), final_,
                                              natureza};
            }
        }
        escrever(linhas.Retirar());
        Progresso().Texto("Processando Lançamentos Contábeis...");
        std::vector<Variant> vLcto{Variant(empresa_), Variant(inicio_), Variant(fim_)};
        const auto fLcto = filtroEstab("L.CODIGOESTAB", vLcto);
        const auto lctos = fw::ExecutarSQL(
            con,
            "SELECT L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, L.CHAVELCTOCTB, "
            "H.DESCRHISTCTB, "
            "L.COMPLHIST, L.CODIGOORIGLCTOCTB FROM LCTOCTB L LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = "
            "L.CODIGOHISTCTB WHERE L.CODIGOEMPRESA = :pEmpresa AND L.DATALCTOCTB BETWEEN :pInicio AND :pFim" +
                fLcto + " ORDER BY L.DATALCTOCTB, L.CHAVELCTOCTB",
            vLcto);
        const bool chave = Param("pIncluiChave").GetAsString() == "1";
        for (std::size_t i = 0; i < lctos->RecordCount(); ++i) {
            auto v = [&](std::size_t c) -> const Variant& { return lctos->Valor(i, c); };
            const auto hist = fw::MontarHist(v(5).IsNull() ? std::string{} : v(5).AsString(),
                                             v(6).IsNull() ? std::string{} : v(6).AsString());
            // Closing entries (origin "ZZ") are the "E" entries of the layout.
            const auto encerramento = !v(7).IsNull() && fw::Trim(v(7).AsString()) == "ZZ" ? "E" : "N";
            for (const auto& [lado, conta, contra] : {std::tuple{"D", 1, 2}, std::tuple{"C", 2, 1}}) {
                if (v(conta).IsNull()) continue;
                linhas.Registro("I200", {DataArqMagnetico(v(0).AsData()), codigoDe(v(conta)), "",
                                         codigoDe(v(contra)), ValorArqMagnetico(v(3).AsDecimal()), lado, "",
                                         chave ? v(4).AsString() : "", encerramento, hist});
                ++totalI;
            }
            if (i % 1000 == 999) {
                escrever(linhas.Retirar());
                VerificarCancelamento();
            }
        }
        Progresso().Texto("Processando Saldos das Contas Resultado...");
        for (const auto& [chaveFinal, f] : finais) {
            linhas.Registro(
                "I250", {dFim, f.codigo, ValorArqMagnetico(f.saldo.Abs()), indicador(f.saldo, f.natureza)});
            ++totalI;
        }
        linhas.Registro("I990", {std::to_string(totalI + 1)});
        linhas.Registro("9000", {"0"});
        for (const char* tipo : {"0000", "0001", "0050", "0100", "0990", "I001", "I005"})
            linhas.Registro("9900", {tipo, "1"});
        for (const char* tipo : {"I050", "I150", "I200", "I250"})
            linhas.Registro("9900", {tipo, std::to_string(linhas.Contagem(tipo))});
        linhas.Registro("9990", {"13"});
        escrever(linhas.Retirar());
    });
    if (auto* job = GetSessao().Servico<fw::JobAtual>().job)
        job->AdicionarArquivo({arquivo_.filename().string(), arquivo_, "text/plain; charset=windows-1252"});
    Msg(fw::TipoMensagem::Sucesso, "Arquivo gerado em " + arquivo_.filename().string());
}

static const fw::RegistrarClasse<TVornDPGerarArqMagnetico> regDPGerarArqMagnetico{
    "TVornDPGerarArqMagnetico", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarArqMagnetico, "TVornDPGerarArqMagnetico")};

} // namespace vorn
