#include "framework/siblings/DemoIrmaos.h"

#include "framework/db/MergePreparado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/SenhaUsuario.h"
#include "framework/siblings/TnUtilPessoa.h"

#include <cmath>
#include <set>
#include <vector>

namespace fw {
namespace {

constexpr int kTabelaFeriadosNacionais = 1;
constexpr int kMoedaDolar = 1;
constexpr int kMoedaEuro = 2;
constexpr const char* kLoginAdministrador = "admin";
constexpr const char* kLoginContador = "contador";

struct MunicipioDemo {
    const char* uf;
    int codigo; // digits 3 to 6 of the IBGE code
    const char* nome;
    int ibge;
};

const MunicipioDemo kMunicipios[] = {
    {"SP", 5030, "São Paulo", 3550308},      {"SP", 950, "Campinas", 3509502},
    {"SP", 4340, "Ribeirão Preto", 3543402}, {"RS", 1490, "Porto Alegre", 4314902},
    {"SC", 910, "Joinville", 4209102},       {"PR", 690, "Curitiba", 4106902},
    {"PR", 1370, "Londrina", 4113700},
};

struct EstabDemo {
    int empresa;
    int estab;
    const char* apelido;
    const char* nome;
    const char* cnpj;
    const char* endereco;
    int numero;
    const char* bairro;
    const char* cep;
    const char* uf;
    int municipio;
    int ddd;
    int fone;
};

struct EmpresaDemo {
    int codigo;
    const char* nome;
    const char* fantasia;
    const char* cnae;
    int regime; // since `desde`
    Data desde;
};

// Company 1 is the accounting office; 2 to 4 are its clients.
const EmpresaDemo kEmpresas[] = {
    {1, "Exatta Assessoria Contábil Ltda", "Exatta Contabilidade", "6920-6/01", 1, Data(2015, 1, 1)},
    {2, "Vale Verde Alimentos Ltda", "Vale Verde", "1099-6/99", 2, Data(2020, 1, 1)},
    {3, "Metalúrgica Sul Forte S.A.", "Sul Forte", "2599-3/99", 3, Data(2018, 1, 1)},
    {4, "Bento & Araújo Comércio de Roupas Ltda", "Bento & Araújo", "4781-4/00", 1, Data(2019, 1, 1)},
};

const EstabDemo kEstabs[] = {
    {1, 1, "MATRIZ", "Exatta Assessoria Contábil", "48.082.027/0001-05", "Avenida Paulista", 1578,
     "Bela Vista", "01310-200", "SP", 5030, 11, 32851400},
    {2, 1, "MATRIZ", "Vale Verde Alimentos - Matriz", "57.587.199/0001-13", "Rua Barão de Jaguara", 940,
     "Centro", "13015-001", "SP", 950, 19, 32347710},
    {2, 2, "FILIAL RP", "Vale Verde Alimentos - Ribeirão Preto", "57.587.199/0002-02",
     "Avenida Presidente Vargas", 2121, "Jardim América", "14020-260", "SP", 4340, 16, 36238800},
    {3, 1, "MATRIZ", "Metalúrgica Sul Forte - Matriz", "48.391.318/0001-77", "Avenida Assis Brasil", 3535,
     "Jardim Lindóia", "91010-007", "RS", 1490, 51, 33417200},
    {3, 2, "FILIAL JV", "Metalúrgica Sul Forte - Joinville", "48.391.318/0002-58", "Rua Dona Francisca", 8300,
     "Zona Industrial Norte", "89219-600", "SC", 910, 47, 34351900},
    {4, 1, "MATRIZ", "Bento & Araújo - Curitiba", "80.451.662/0001-17", "Rua XV de Novembro", 700, "Centro",
     "80020-310", "PR", 690, 41, 32245500},
    {4, 2, "FILIAL LD", "Bento & Araújo - Londrina", "80.451.662/0002-06", "Avenida Higienópolis", 1100,
     "Centro", "86020-080", "PR", 1370, 43, 33246600},
};

struct PessoaDemo {
    const char* nome;
    int tipoInscr;
    const char* inscricao;
    const char* endereco;
    int numero;
    const char* bairro;
    const char* cep;
    const char* uf;
    int municipio;
    const char* email;
};

const PessoaDemo kPessoas[] = {
    {"Distribuidora Paulista de Embalagens Ltda", 2, "73.077.938/0001-83", "Rua do Gasômetro", 410, "Brás",
     "03004-000", "SP", 5030, "financeiro@paulistaembalagens.com.br"},
    {"Transportadora Rota Sul Ltda", 2, "89.500.382/0001-26", "Avenida dos Estados", 1800, "Anchieta",
     "90200-001", "RS", 1490, "cobranca@rotasul.com.br"},
    {"Aço Forte Siderurgia S.A.", 2, "72.147.316/0001-11", "Rua Santos Dumont", 2500, "Zona Industrial",
     "89219-100", "SC", 910, "vendas@acoforte.com.br"},
    {"Campinas Energia Comercializadora Ltda", 2, "89.651.235/0001-57", "Avenida Norte-Sul", 600, "Cambuí",
     "13025-320", "SP", 950, "contato@campinasenergia.com.br"},
    {"Têxtil Paraná Malhas Ltda", 2, "26.064.581/0001-19", "Avenida Tiradentes", 3000, "Jardim Rosicler",
     "86070-000", "PR", 1370, "comercial@textilparana.com.br"},
    {"Supermercados Bom Preço Ltda", 2, "12.765.231/0001-75", "Rua Saldanha Marinho", 455, "Centro",
     "14010-060", "SP", 4340, "compras@bomprecorp.com.br"},
    {"Tecnologia Contábil Nuvem Ltda", 2, "56.205.738/0001-40", "Rua Marechal Deodoro", 630, "Centro",
     "80010-010", "PR", 690, "suporte@contabilnuvem.com.br"},
    {"Maria Aparecida dos Santos", 1, "440.317.554-65", "Rua Augusta", 1200, "Consolação", "01304-001", "SP",
     5030, ""},
    {"João Carlos Pereira", 1, "940.363.045-00", "Rua Padre Anchieta", 2050, "Bigorrilho", "80730-000", "PR",
     690, ""},
    {"Ana Beatriz Oliveira Lima", 1, "736.282.965-52", "Rua Padre Chagas", 300, "Moinhos de Vento",
     "90570-080", "RS", 1490, ""},
    {"Rafael Souza Almeida", 1, "223.348.063-58", "Rua Coronel Quirino", 1010, "Cambuí", "13025-002", "SP",
     950, ""},
    {"Fernanda Costa Ribeiro", 1, "153.880.309-70", "Rua Blumenau", 180, "Centro", "89204-250", "SC", 910,
     ""},
};

// Code 0 is the free history that the bank reconciliation fills with the statement line.
const char* const kHistoricos[] = {
    "Conforme documento [DOCUMENTO]",
    "Pagamento de fornecedor",
    "Recebimento de cliente",
    "Pagamento de salários",
    "Pagamento de pró-labore",
    "Recolhimento de INSS",
    "Recolhimento de FGTS",
    "Recolhimento de IRRF",
    "Recolhimento de ICMS",
    "Recolhimento de PIS",
    "Recolhimento de COFINS",
    "Recolhimento do Simples Nacional (DAS)",
    "Tarifas bancárias",
    "Juros sobre empréstimos",
    "Rendimento de aplicação financeira",
    "Transferência entre contas",
    "Depósito em conta corrente",
    "Compra de mercadorias",
    "Venda de mercadorias",
    "Aluguel pago",
    "Provisão de férias referente a [DICDATAMESANOATUAL]",
    "Depreciação referente a [DICDATAMESANOATUAL]",
};

Data Pascoa(int ano) {
    // Anonymous Gregorian algorithm.
    const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int mes = (h + l - 7 * m + 114) / 31, dia = (h + l - 7 * m + 114) % 31 + 1;
    return Data(ano, mes, dia);
}

struct FeriadoDemo {
    Data data;
    std::string descricao;
};

// Carnival and Corpus Christi are optional days for the civil service but bank holidays, and so are
// holidays for statements and quotations.
std::vector<FeriadoDemo> FeriadosNacionais(int ano) {
    const Data pascoa = Pascoa(ano);
    return {{Data(ano, 1, 1), "Confraternização Universal"},
            {pascoa.AddDias(-48), "Carnaval"},
            {pascoa.AddDias(-47), "Carnaval"},
            {pascoa.AddDias(-2), "Sexta-feira Santa"},
            {Data(ano, 4, 21), "Tiradentes"},
            {Data(ano, 5, 1), "Dia do Trabalho"},
            {pascoa.AddDias(60), "Corpus Christi"},
            {Data(ano, 9, 7), "Independência do Brasil"},
            {Data(ano, 10, 12), "Nossa Senhora Aparecida"},
            {Data(ano, 11, 2), "Finados"},
            {Data(ano, 11, 15), "Proclamação da República"},
            {Data(ano, 11, 20), "Dia Nacional de Zumbi e da Consciência Negra"},
            {Data(ano, 12, 25), "Natal"}};
}

void PreencherMunicipios(Conexao& con) {
    for (const auto& m : kMunicipios)
        Merge(con, "MUNICIPIO", {"SIGLAESTADO", "CODIGOMUNIC"},
              {{"SIGLAESTADO", m.uf},
               {"CODIGOMUNIC", m.codigo},
               {"NOMEMUNIC", m.nome},
               {"CODIGORAIS", m.ibge}});
}

void PreencherEmpresas(Conexao& con) {
    for (const auto& e : kEmpresas) {
        Merge(con, "EMPRESA", {"CODIGOEMPRESA"}, {{"CODIGOEMPRESA", e.codigo}, {"NOMEEMPRESA", e.nome}});
        Merge(con, "REGIMETRIBUTARIOEMPRESA", {"CODIGOEMPRESA", "DATAINICIAL"},
              {{"CODIGOEMPRESA", e.codigo}, {"DATAINICIAL", e.desde}, {"REGIMETRIBUTARIO", e.regime}});
    }
    // The retailer left the Simples Nacional in 2025.
    Merge(con, "REGIMETRIBUTARIOEMPRESA", {"CODIGOEMPRESA", "DATAINICIAL"},
          {{"CODIGOEMPRESA", 4}, {"DATAINICIAL", Data(2025, 1, 1)}, {"REGIMETRIBUTARIO", 2}});
    Merge(con, "ESCRITORIO", {"CODIGOESCRIT"}, {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESA", 1}});
    for (const auto& f : kEstabs) {
        const EmpresaDemo& e = kEmpresas[f.empresa - 1];
        Merge(con, "ESTAB", {"CODIGOEMPRESA", "CODIGOESTAB"},
              {{"CODIGOEMPRESA", f.empresa},
               {"CODIGOESTAB", f.estab},
               {"NOMEESTAB", f.nome},
               {"NOMEESTABCOMPLETO", e.nome},
               {"NOMEFANTASIA", e.fantasia},
               {"APELIDOESTAB", f.apelido},
               {"TIPOINSCR", 2},
               {"INSCRFEDERAL", f.cnpj},
               {"ENDERECOESTAB", f.endereco},
               {"NUMENDERESTAB", f.numero},
               {"BAIRROENDERESTAB", f.bairro},
               {"CODIGOMUNIC", f.municipio},
               {"SIGLAESTADO", f.uf},
               {"CEPENDERESTAB", f.cep},
               {"DDDFONE", f.ddd},
               {"NUMEROFONE", f.fone},
               {"CODIGOATIVFEDERAL", e.cnae},
               {"CODIGOTABFERIADO", kTabelaFeriadosNacionais}});
    }
}

void PreencherPessoas(Conexao& con) {
    TnUtilPessoa pessoas(con);
    for (const auto& p : kPessoas)
        pessoas.AlterarInserirPessoa({.nome = p.nome,
                                      .tipoInscr = p.tipoInscr,
                                      .inscrFederal = p.inscricao,
                                      .endereco = p.endereco,
                                      .numero = p.numero,
                                      .bairro = p.bairro,
                                      .cep = p.cep,
                                      .siglaEstado = p.uf,
                                      .codigoMunic = p.municipio,
                                      .email = p.email});
}

std::set<Data> PreencherFeriados(Conexao& con) {
    std::set<Data> datas;
    for (int ano = 2024; ano <= 2026; ++ano)
        for (const auto& f : FeriadosNacionais(ano)) {
            Merge(con, "FERIADO", {"CODIGOTABFERIADO", "DATAFERIADO"},
                  {{"CODIGOTABFERIADO", kTabelaFeriadosNacionais},
                   {"DATAFERIADO", f.data},
                   {"DESCRFERIADO", f.descricao}});
            datas.insert(f.data);
        }
    return datas;
}

// A smooth made-up course, the same for a date on every run, with the four decimals of the official rate.
Decimal CotacaoDemo(double base, double serial) {
    const double v = base + 0.22 * std::sin(serial / 45.0) + 0.06 * std::sin(serial / 9.0);
    return RoundValor(Decimal::FromDouble(v), 4);
}

// One quotation per working day of the last twelve months.
void PreencherMoedasECotacoes(Conexao& con, const std::set<Data>& feriados) {
    Merge(con, "MOEDA", {"CODIGOMOEDA"},
          {{"CODIGOMOEDA", kMoedaNacional}, {"NOMEMOEDA", "Real"}, {"TIPOCOTACAO", 0}});
    Merge(con, "MOEDA", {"CODIGOMOEDA"},
          {{"CODIGOMOEDA", kMoedaDolar},
           {"NOMEMOEDA", "Dólar Americano"},
           {"TIPOCOTACAO", kCotacaoDiaOuAnterior}});
    Merge(con, "MOEDA", {"CODIGOMOEDA"},
          {{"CODIGOMOEDA", kMoedaEuro}, {"NOMEMOEDA", "Euro"}, {"TIPOCOTACAO", kCotacaoDiaOuAnterior}});
    const Data fim = Data::Hoje();
    const Decimal spread = Decimal::Parse("0.0006");
    std::vector<CamposValores> cotacoes;
    for (Data d = fim.AddDias(-365); d <= fim; d = d.AddDias(1)) {
        const int diaSemana = d.DiaSemana();
        if (diaSemana == 1 || diaSemana == 7 || feriados.count(d)) continue;
        const double serial = d.Serial();
        const Decimal dolar = CotacaoDemo(5.30, serial);
        const Decimal euro = CotacaoDemo(5.75, serial + 17.0);
        for (const auto& [moeda, valor] : {std::pair{kMoedaDolar, dolar}, std::pair{kMoedaEuro, euro}})
            cotacoes.push_back({{"CODIGOMOEDA", moeda},
                                {"DATACOTACAO", d},
                                {"VALORCOTACAO", valor},
                                {"VALORCOTACAOVENDA", valor + spread}});
    }
    MergeEmBlocos(con, "COTACAO", {"CODIGOMOEDA", "DATACOTACAO"}, cotacoes);
}

void PreencherHistoricos(Conexao& con) {
    int codigo = 0;
    std::vector<CamposValores> historicos;
    for (const char* descricao : kHistoricos)
        historicos.push_back({{"CODIGOHISTCTB", codigo++}, {"DESCRHISTCTB", descricao}, {"STATUS", 0}});
    MergeEmBlocos(con, "HISTORICOCTB", {"CODIGOHISTCTB"}, historicos);
}

// Only when missing: the options are the installation's once they exist.
void PreencherOpcaoSistema(Conexao& con) {
    if (TnDMSQLDataSet(con).PegarTemRegistro("OPCAOSISTEMA", "CHAVE", "CHAVE = :pChave", {"1"})) return;
    ExecutarSQLDireto(con,
                      "INSERT INTO OPCAOSISTEMA (CHAVE, USAINTEGRACAODOSWIN, USAMESMACONTACTBMATFIL, "
                      "NAOMOSTRALCTOGERRAT, FORMACONSULTAPLANO) VALUES (:pChave, :pDosWin, :pMatFil, "
                      ":pNaoMostra, :pForma)",
                      {"1", "0", "1", "0", 1});
}

// Only when missing, so that an existing administrator keeps its password.
ResultadoDemoIrmaos PreencherAdministrador(Conexao& con) {
    ResultadoDemoIrmaos r{.loginUsuario = kLoginAdministrador};
    TnDMSQLDataSet sql(con);
    if (sql.PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "NOMEUSUARIO = :pLogin", {r.loginUsuario})) return r;
    r.senhaGerada = GerarSenhaAleatoria();
    r.usuarioCriado = true;
    ExecutarSQLDireto(con,
                      "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, SENHAHASH, ADMINISTRADOR, ISENTO) "
                      "VALUES (:pCodigo, :pLogin, :pHash, :pAdministrador, :pIsento)",
                      {sql.PegarProximoCodigo("USUARIO", "CODIGOUSUARIO"), r.loginUsuario,
                       GerarHashSenha(r.senhaGerada), true, false});
    return r;
}

} // namespace

ResultadoDemoIrmaos PreencherDemoIrmaos(Conexao& con) {
    Transacao transacao(con);
    PreencherMunicipios(con);
    PreencherEmpresas(con);
    PreencherPessoas(con);
    const auto feriados = PreencherFeriados(con);
    PreencherMoedasECotacoes(con, feriados);
    PreencherHistoricos(con);
    PreencherOpcaoSistema(con);
    ResultadoDemoIrmaos resultado = PreencherAdministrador(con);
    if (resultado.usuarioCriado)
        resultado.usuariosCriados.push_back({resultado.loginUsuario, resultado.senhaGerada});
    if (!AcharUsuario(con, kLoginContador)) {
        UsuarioDemo contador{kLoginContador, GerarSenhaAleatoria()};
        CriarUsuario(con, {.login = contador.login, .senha = contador.senha, .empresas = {1, 2}});
        resultado.usuariosCriados.push_back(std::move(contador));
    }
    transacao.Confirmar();
    return resultado;
}

} // namespace fw
