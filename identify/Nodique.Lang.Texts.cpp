#include "Nodique.Lang.h"

// The texts of the 32 languages besides English, one "|"-terminated field per key in table order.

namespace {

const char* const kTypeKeyList[] = {
    "ROUTER", "WIFI", "WIFI_EXTENDER", "NAS_STORAGE", "MODEM",
    "SWITCH", "GATEWAY", "FIREWALL", "VPN", "POE_PLUG",
    "USB", "SMALL_CELL", "CLOUD", "BATTERY", "NETWORK_APPLIANCE",
    "GENERIC", "MOBILE", "TABLET", "IPOD", "EREADER",
    "WATCH", "WEARABLE", "CAR", "MEDIA_PLAYER", "TELEVISION",
    "GAME_CONSOLE", "STREAMING_DONGLE", "LOUDSPEAKER", "SOUND_SYSTEM", "STB",
    "DISC_PLAYER", "SATELLITE", "MUSIC", "REMOTE_CONTROL", "RADIO",
    "PHOTO_CAMERA", "PHOTOS", "MICROPHONE", "PROJECTOR", "SURVEILLANCE_CAMERA",
    "SMART_HOME", "SMART_PLUG", "LIGHT", "VOICE_CONTROL", "THERMOSTAT",
    "POWER_SYSTEM", "SOLAR_PANEL", "SMART_METER", "HEATING", "APPLIANCE",
    "WASHER", "FRIDGE", "CLEANER", "SLEEP", "FITNESS",
    "GARAGE", "POOL", "SPRINKLER", "BELL", "KEY_LOCK",
    "CONTROL_PANEL", "SMART_CONTROLLER", "SCALE", "TOY", "ROBOT",
    "WEATHER", "HEALTH_MONITOR", "BABY_MONITOR", "PET_MONITOR", "ALARM",
    "MOTION_DETECTOR", "SECURITY_SYSTEM", "SMOKE", "HUMIDITY", "SENSOR",
    "FINGBOX", "DOMOTZ_BOX", "VIRTUAL_MACHINE", "SERVER", "TERMINAL",
    "MAIL_SERVER", "FILE_SERVER", "PROXY_SERVER", "WEB_SERVER", "DOMAIN_SERVER",
    "COMMUNICATION", "DATABASE", "INDUSTRIAL", "MEDICAL", "AUTOMOTIVE",
    "ENERGY", "RASPBERRY", "ARDUINO", "PROCESSOR", "CIRCUIT_CARD",
    "RFID", "COMPUTER", "LAPTOP", "DESKTOP", "PRINTER",
    "PHONE", "VOIP", "CONFERENCING", "SCANNER", "POS",
    "CLOCK", "BARCODE",
};

const char* const kClassKeyList[] = {
    "NETWORKING_INFRASTRUCTURE", "SERVERS_STORAGE", "PERSONAL_COMPUTING",
    "MOBILE_WEARABLES", "HOME_ENTERTAINMENT", "SMART_HOME_IOT",
    "SECURITY_MONITORING", "SPECIALIZED_DIY", "UNKNOWN_DEVICE",
};

// English type names that do not follow the rule (words capitalised, "_" as a space).
const struct {
    const char* key;
    const char* text;
} kEnglishExceptions[] = {
    {"WIFI", "Wi-Fi"},
    {"WIFI_EXTENDER", "Wi-Fi Extender"},
    {"NAS_STORAGE", "NAS"},
    {"VPN", "VPN"},
    {"POE_PLUG", "PoE Switch"},
    {"USB", "USB"},
    {"BATTERY", "UPS"},
    {"IPOD", "MP3 Player"},
    {"EREADER", "eBook Reader"},
    {"WATCH", "Smart Watch"},
    {"LOUDSPEAKER", "Speaker/Amp"},
    {"SOUND_SYSTEM", "AV Receiver"},
    {"STB", "Cable Box"},
    {"MUSIC", "Audio Player"},
    {"PHOTOS", "Photo Display"},
    {"MICROPHONE", "Mic"},
    {"SURVEILLANCE_CAMERA", "IP Camera"},
    {"SMART_HOME", "Smart Device"},
    {"VOICE_CONTROL", "Voice Assistant"},
    {"HEATING", "HVAC"},
    {"APPLIANCE", "Smart Appliance"},
    {"WASHER", "Smart Washer"},
    {"FRIDGE", "Smart Fridge"},
    {"CLEANER", "Smart Cleaner"},
    {"SLEEP", "Sleep Tech"},
    {"GARAGE", "Garage Door"},
    {"BELL", "Doorbell"},
    {"KEY_LOCK", "Smart Lock"},
    {"CONTROL_PANEL", "Touch Panel"},
    {"SMART_CONTROLLER", "Controller"},
    {"WEATHER", "Weather Station"},
    {"SMOKE", "Smoke Detector"},
    {"HUMIDITY", "Water Sensor"},
    {"INDUSTRIAL", "Industrial Device"},
    {"MEDICAL", "Medical Device"},
    {"PROCESSOR", "Processing Unit"},
    {"CIRCUIT_CARD", "Circuit Board"},
    {"RFID", "RFID Tag"},
    {"PHONE", "IP Phone"},
    {"VOIP", "VoIP Device"},
    {"POS", "Point of Sale"},
    {"BARCODE", "Barcode Scanner"},
};

constexpr char kEnglishClasses[] = "Networking Equipment|Servers & Storage|Computers & Laptops|"
                               "Phones & Wearables|Home Entertainment|Smart Home Devices|"
                               "Security & Monitoring|Custom & DIY Devices|Unidentified Device|";

constexpr char kChineseSimplifiedTypes[] =
    "路由器|Wi-Fi|Wi-Fi 扩展器|NAS|调制解调器|交换机|网关|防火墙|VPN|PoE 交换机|"
    "USB|小基站|云|UPS|网络设备|通用|手机|平板电脑|MP3 播放器|电子书阅读器|"
    "智能手表|可穿戴设备|汽车|媒体播放器|电视|游戏机|流媒体棒|音箱/功放|AV 接收器|有线电视机顶盒|"
    "光盘播放器|卫星|音频播放器|遥控器|收音机|相机|数码相框|麦克风|投影仪|网络摄像头|"
    "智能设备|智能插座|照明|语音助手|温控器|电源系统|太阳能板|智能电表|暖通空调|智能家电|"
    "智能洗衣机|智能冰箱|智能清洁器|睡眠科技|健身|车库门|泳池|洒水器|门铃|智能门锁|"
    "触控面板|控制器|体重秤|玩具|机器人|气象站|健康监测仪|婴儿监视器|宠物监视器|警报器|"
    "移动探测器|安防系统|烟雾探测器|水浸传感器|传感器|Fingbox|Domotz Box|虚拟机|服务器|终端|"
    "邮件服务器|文件服务器|代理服务器|Web 服务器|域服务器|通信|数据库|工业设备|医疗设备|汽车电子|"
    "能源|Raspberry|Arduino|处理单元|电路板|RFID 标签|计算机|笔记本电脑|台式机|打印机|"
    "IP 电话|VoIP 设备|会议系统|扫描仪|销售终端|时钟|条码扫描器|";
constexpr char kChineseSimplifiedClasses[] =
    "网络设备|服务器与存储|电脑与笔记本|手机与可穿戴设备|家庭娱乐|智能家居设备|安防与监控|定制与 DIY 设备|未识别设备|";

constexpr char kChineseTraditionalTypes[] =
    "路由器|Wi-Fi|Wi-Fi 延伸器|NAS|數據機|交換器|閘道|防火牆|VPN|PoE 交換器|"
    "USB|小型基地台|雲端|UPS|網路設備|通用|手機|平板電腦|MP3 播放器|電子書閱讀器|"
    "智慧手錶|穿戴式裝置|汽車|媒體播放器|電視|遊戲機|串流裝置|喇叭/擴大機|AV 擴大機|有線電視機上盒|"
    "光碟播放器|衛星|音訊播放器|遙控器|收音機|相機|數位相框|麥克風|投影機|網路攝影機|"
    "智慧裝置|智慧插座|照明|語音助理|溫控器|電源系統|太陽能板|智慧電表|空調|智慧家電|"
    "智慧洗衣機|智慧冰箱|智慧清潔機|睡眠科技|健身|車庫門|泳池|灑水器|門鈴|智慧門鎖|"
    "觸控面板|控制器|體重計|玩具|機器人|氣象站|健康監測器|嬰兒監視器|寵物監視器|警報器|"
    "移動偵測器|保全系統|煙霧偵測器|漏水感測器|感測器|Fingbox|Domotz Box|虛擬機器|伺服器|終端機|"
    "郵件伺服器|檔案伺服器|代理伺服器|網頁伺服器|網域伺服器|通訊|資料庫|工業設備|醫療設備|車用電子|"
    "能源|Raspberry|Arduino|處理單元|電路板|RFID 標籤|電腦|筆記型電腦|桌上型電腦|印表機|"
    "IP 電話|VoIP 裝置|會議系統|掃描器|銷售點終端|時鐘|條碼掃描器|";
constexpr char kChineseTraditionalClasses[] =
    "網路設備|伺服器與儲存|電腦與筆電|手機與穿戴裝置|家庭娛樂|智慧家庭裝置|安全與監控|自訂與 DIY 裝置|無法識別的裝置|";

constexpr char kCzechTypes[] =
    "Router|Wi-Fi|Wi-Fi extender|NAS|Modem|Switch|Brána|Firewall|VPN|PoE switch|"
    "USB|Malá buňka|Cloud|UPS|Síťové zařízení|Obecné|Mobil|Tablet|MP3 přehrávač|Čtečka e-knih|"
    "Chytré hodinky|Nositelné zařízení|Auto|Multimediální přehrávač|Televize|Herní konzole|Streamovací dongle|Reproduktor/Zesilovač|AV receiver|Kabelový přijímač|"
    "Přehrávač disků|Satelit|Audio přehrávač|Dálkové ovládání|Rádio|Fotoaparát|Digitální fotorámeček|Mikrofon|Projektor|IP kamera|"
    "Chytré zařízení|Chytrá zásuvka|Osvětlení|Hlasový asistent|Termostat|Energetický systém|Solární panel|Chytrý elektroměr|Vytápění a klimatizace|Chytrý spotřebič|"
    "Chytrá pračka|Chytrá lednice|Chytrý vysavač|Technologie spánku|Fitness|Garážová vrata|Bazén|Zavlažování|Zvonek|Chytrý zámek|"
    "Dotykový panel|Ovladač|Váha|Hračka|Robot|Meteostanice|Monitor zdraví|Chůvička|Monitor mazlíčků|Alarm|"
    "Detektor pohybu|Bezpečnostní systém|Detektor kouře|Senzor vody|Senzor|Fingbox|Domotz Box|Virtuální počítač|Server|Terminál|"
    "Poštovní server|Souborový server|Proxy server|Webový server|Doménový server|Komunikace|Databáze|Průmyslové zařízení|Zdravotnické zařízení|Automobilový průmysl|"
    "Energie|Raspberry|Arduino|Výpočetní jednotka|Deska plošných spojů|RFID štítek|Počítač|Notebook|Stolní počítač|Tiskárna|"
    "IP telefon|VoIP zařízení|Konferenční systém|Skener|Pokladní systém|Hodiny|Čtečka čárových kódů|";
constexpr char kCzechClasses[] =
    "Síťová zařízení|Servery a úložiště|Počítače a notebooky|Telefony a nositelná zařízení|Domácí zábava|Zařízení chytré domácnosti|Zabezpečení a monitorování|Vlastní a DIY zařízení|Neidentifikované zařízení|";

constexpr char kDanishTypes[] =
    "Router|Wi-Fi|Wi-Fi-forstærker|NAS|Modem|Switch|Gateway|Firewall|VPN|PoE-switch|"
    "USB|Small cell|Sky|UPS|Netværksenhed|Generisk|Mobil|Tablet|MP3-afspiller|E-bogslæser|"
    "Smartwatch|Bærbar enhed|Bil|Medieafspiller|Fjernsyn|Spillekonsol|Streamingdongle|Højttaler/Forstærker|AV-receiver|Kabelboks|"
    "Diskafspiller|Satellit|Lydafspiller|Fjernbetjening|Radio|Kamera|Digital fotoramme|Mikrofon|Projektor|IP-kamera|"
    "Smart enhed|Smart stikkontakt|Lys|Stemmeassistent|Termostat|Strømsystem|Solpanel|Smart måler|Varme og ventilation|Smart husholdningsapparat|"
    "Smart vaskemaskine|Smart køleskab|Smart støvsuger|Søvnteknologi|Fitness|Garageport|Pool|Sprinkler|Dørklokke|Smart lås|"
    "Berøringspanel|Controller|Vægt|Legetøj|Robot|Vejrstation|Helbredsmonitor|Babyalarm|Kæledyrsovervågning|Alarm|"
    "Bevægelsesdetektor|Sikkerhedssystem|Røgalarm|Vandsensor|Sensor|Fingbox|Domotz Box|Virtuel maskine|Server|Terminal|"
    "Mailserver|Filserver|Proxyserver|Webserver|Domæneserver|Kommunikation|Database|Industriel enhed|Medicinsk udstyr|Bilteknik|"
    "Energi|Raspberry|Arduino|Behandlingsenhed|Printkort|RFID-mærke|Computer|Bærbar|Stationær computer|Printer|"
    "IP-telefon|VoIP-enhed|Konferencesystem|Scanner|Kassesystem|Ur|Stregkodescanner|";
constexpr char kDanishClasses[] =
    "Netværksudstyr|Servere og lager|Computere og bærbare|Telefoner og wearables|Hjemmeunderholdning|Smart home-enheder|Sikkerhed og overvågning|Tilpassede og DIY-enheder|Uidentificeret enhed|";

constexpr char kDutchTypes[] =
    "Router|Wifi|Wifi-versterker|NAS|Modem|Switch|Gateway|Firewall|VPN|PoE-switch|"
    "USB|Small cell|Cloud|UPS|Netwerkapparaat|Algemeen|Mobiel|Tablet|MP3-speler|E-reader|"
    "Smartwatch|Wearable|Auto|Mediaspeler|Televisie|Spelcomputer|Streamingstick|Luidspreker/Versterker|AV-receiver|Kabelbox|"
    "Discspeler|Satelliet|Audiospeler|Afstandsbediening|Radio|Fotocamera|Fotolijst|Microfoon|Projector|IP-camera|"
    "Slim apparaat|Slimme stekker|Verlichting|Spraakassistent|Thermostaat|Stroomvoorziening|Zonnepaneel|Slimme meter|Klimaatbeheersing|Slim huishoudapparaat|"
    "Slimme wasmachine|Slimme koelkast|Slimme stofzuiger|Slaaptechnologie|Fitness|Garagedeur|Zwembad|Sproeier|Deurbel|Slim slot|"
    "Aanraakpaneel|Controller|Weegschaal|Speelgoed|Robot|Weerstation|Gezondheidsmonitor|Babyfoon|Huisdiermonitor|Alarm|"
    "Bewegingsmelder|Beveiligingssysteem|Rookmelder|Watersensor|Sensor|Fingbox|Domotz Box|Virtuele machine|Server|Terminal|"
    "Mailserver|Bestandsserver|Proxyserver|Webserver|Domeinserver|Communicatie|Database|Industrieel apparaat|Medisch apparaat|Automotive|"
    "Energie|Raspberry|Arduino|Verwerkingseenheid|Printplaat|RFID-tag|Computer|Laptop|Desktop|Printer|"
    "IP-telefoon|VoIP-apparaat|Vergadersysteem|Scanner|Kassasysteem|Klok|Barcodescanner|";
constexpr char kDutchClasses[] =
    "Netwerkapparatuur|Servers en opslag|Computers en laptops|Telefoons en wearables|Thuisentertainment|Slimme-huisapparaten|Beveiliging en bewaking|Eigen en DIY-apparaten|Onbekend apparaat|";

constexpr char kFinnishTypes[] =
    "Reititin|Wi-Fi|Wi-Fi-toistin|NAS|Modeemi|Kytkin|Yhdyskäytävä|Palomuuri|VPN|PoE-kytkin|"
    "USB|Piensolu|Pilvi|UPS|Verkkolaite|Yleinen|Mobiili|Tabletti|MP3-soitin|E-kirjanlukija|"
    "Älykello|Puettava laite|Auto|Mediasoitin|Televisio|Pelikonsoli|Suoratoistotikku|Kaiutin/Vahvistin|AV-vastaanotin|Kaapelivastaanotin|"
    "Levysoitin|Satelliitti|Äänisoitin|Kaukosäädin|Radio|Kamera|Digitaalinen valokuvakehys|Mikrofoni|Projektori|IP-kamera|"
    "Älylaite|Älypistorasia|Valaistus|Ääniavustaja|Termostaatti|Sähköjärjestelmä|Aurinkopaneeli|Älymittari|LVI|Älykodinkone|"
    "Älypesukone|Älyjääkaappi|Älyimuri|Unitekniikka|Kuntoilu|Autotallin ovi|Uima-allas|Sadetin|Ovikello|Älylukko|"
    "Kosketuspaneeli|Ohjain|Vaaka|Lelu|Robotti|Sääasema|Terveysmonitori|Itkuhälytin|Lemmikkivalvonta|Hälytin|"
    "Liiketunnistin|Turvajärjestelmä|Palovaroitin|Vesianturi|Anturi|Fingbox|Domotz Box|Virtuaalikone|Palvelin|Pääte|"
    "Sähköpostipalvelin|Tiedostopalvelin|Välityspalvelin|Verkkopalvelin|Toimialuepalvelin|Viestintä|Tietokanta|Teollisuuslaite|Lääkinnällinen laite|Ajoneuvotekniikka|"
    "Energia|Raspberry|Arduino|Prosessointiyksikkö|Piirilevy|RFID-tunniste|Tietokone|Kannettava|Pöytäkone|Tulostin|"
    "IP-puhelin|VoIP-laite|Neuvottelujärjestelmä|Skanneri|Kassajärjestelmä|Kello|Viivakoodinlukija|";
constexpr char kFinnishClasses[] =
    "Verkkolaitteet|Palvelimet ja tallennus|Tietokoneet ja kannettavat|Puhelimet ja puettavat|Kotiviihde|Älykodin laitteet|Turvallisuus ja valvonta|Mukautetut ja DIY-laitteet|Tunnistamaton laite|";

constexpr char kFrenchTypes[] =
    "Routeur|Wi-Fi|Répéteur Wi-Fi|NAS|Modem|Commutateur|Passerelle|Pare-feu|VPN|Commutateur PoE|"
    "USB|Petite cellule|Cloud|Onduleur|Appareil réseau|Générique|Mobile|Tablette|Lecteur MP3|Liseuse|"
    "Montre connectée|Objet connecté portable|Voiture|Lecteur multimédia|Téléviseur|Console de jeu|Clé de streaming|Enceinte/Ampli|Ampli-tuner AV|Décodeur câble|"
    "Lecteur de disques|Satellite|Lecteur audio|Télécommande|Radio|Appareil photo|Cadre photo|Micro|Projecteur|Caméra IP|"
    "Appareil connecté|Prise connectée|Éclairage|Assistant vocal|Thermostat|Système électrique|Panneau solaire|Compteur intelligent|CVC|Électroménager connecté|"
    "Lave-linge connecté|Réfrigérateur connecté|Aspirateur connecté|Sommeil|Fitness|Porte de garage|Piscine|Arrosage|Sonnette|Serrure connectée|"
    "Écran tactile|Contrôleur|Balance|Jouet|Robot|Station météo|Moniteur de santé|Babyphone|Surveillance d'animaux|Alarme|"
    "Détecteur de mouvement|Système de sécurité|Détecteur de fumée|Capteur d'eau|Capteur|Fingbox|Domotz Box|Machine virtuelle|Serveur|Terminal|"
    "Serveur de messagerie|Serveur de fichiers|Serveur proxy|Serveur web|Serveur de domaine|Communication|Base de données|Appareil industriel|Appareil médical|Automobile|"
    "Énergie|Raspberry|Arduino|Unité de traitement|Carte électronique|Étiquette RFID|Ordinateur|Ordinateur portable|Ordinateur de bureau|Imprimante|"
    "Téléphone IP|Appareil VoIP|Visioconférence|Scanner|Point de vente|Horloge|Lecteur de codes-barres|";
constexpr char kFrenchClasses[] =
    "Équipement réseau|Serveurs et stockage|Ordinateurs et portables|Téléphones et objets portables|Divertissement à domicile|Maison connectée|Sécurité et surveillance|Appareils personnalisés et DIY|Appareil non identifié|";

constexpr char kGermanTypes[] =
    "Router|WLAN|WLAN-Repeater|NAS|Modem|Switch|Gateway|Firewall|VPN|PoE-Switch|"
    "USB|Small Cell|Cloud|USV|Netzwerkgerät|Generisch|Mobilgerät|Tablet|MP3-Player|E-Book-Reader|"
    "Smartwatch|Wearable|Auto|Mediaplayer|Fernseher|Spielkonsole|Streaming-Stick|Lautsprecher/Verstärker|AV-Receiver|Kabelbox|"
    "Disc-Player|Satellit|Audioplayer|Fernbedienung|Radio|Fotokamera|Digitaler Bilderrahmen|Mikrofon|Projektor|IP-Kamera|"
    "Smart-Gerät|Smarte Steckdose|Licht|Sprachassistent|Thermostat|Stromversorgung|Solarmodul|Smart Meter|Klimatechnik|Smartes Haushaltsgerät|"
    "Smarte Waschmaschine|Smarter Kühlschrank|Saugroboter|Schlaftechnik|Fitness|Garagentor|Pool|Bewässerung|Türklingel|Smartes Schloss|"
    "Touch-Panel|Steuerung|Waage|Spielzeug|Roboter|Wetterstation|Gesundheitsmonitor|Babyphone|Haustierüberwachung|Alarm|"
    "Bewegungsmelder|Sicherheitssystem|Rauchmelder|Wassersensor|Sensor|Fingbox|Domotz Box|Virtuelle Maschine|Server|Terminal|"
    "Mailserver|Dateiserver|Proxyserver|Webserver|Domänenserver|Kommunikation|Datenbank|Industriegerät|Medizingerät|Fahrzeugtechnik|"
    "Energie|Raspberry|Arduino|Recheneinheit|Platine|RFID-Tag|Computer|Laptop|Desktop|Drucker|"
    "IP-Telefon|VoIP-Gerät|Konferenzsystem|Scanner|Kassensystem|Uhr|Barcodescanner|";
constexpr char kGermanClasses[] =
    "Netzwerkgeräte|Server & Speicher|Computer & Laptops|Telefone & Wearables|Heimunterhaltung|Smart-Home-Geräte|Sicherheit & Überwachung|Eigenbau- & DIY-Geräte|Unbekanntes Gerät|";

constexpr char kItalianTypes[] =
    "Router|Wi-Fi|Ripetitore Wi-Fi|NAS|Modem|Switch|Gateway|Firewall|VPN|Switch PoE|"
    "USB|Small cell|Cloud|UPS|Apparato di rete|Generico|Cellulare|Tablet|Lettore MP3|Lettore eBook|"
    "Smartwatch|Dispositivo indossabile|Auto|Lettore multimediale|Televisore|Console di gioco|Chiavetta streaming|Altoparlante/Amplificatore|Sintoamplificatore AV|Decoder via cavo|"
    "Lettore di dischi|Satellite|Lettore audio|Telecomando|Radio|Fotocamera|Cornice digitale|Microfono|Proiettore|Telecamera IP|"
    "Dispositivo smart|Presa smart|Illuminazione|Assistente vocale|Termostato|Sistema elettrico|Pannello solare|Contatore intelligente|Climatizzazione|Elettrodomestico smart|"
    "Lavatrice smart|Frigorifero smart|Aspirapolvere smart|Tecnologia del sonno|Fitness|Porta del garage|Piscina|Irrigatore|Campanello|Serratura smart|"
    "Pannello touch|Controller|Bilancia|Giocattolo|Robot|Stazione meteo|Monitor della salute|Baby monitor|Monitor per animali|Allarme|"
    "Rilevatore di movimento|Sistema di sicurezza|Rilevatore di fumo|Sensore d'acqua|Sensore|Fingbox|Domotz Box|Macchina virtuale|Server|Terminale|"
    "Server di posta|File server|Server proxy|Server web|Server di dominio|Comunicazione|Database|Dispositivo industriale|Dispositivo medico|Automotive|"
    "Energia|Raspberry|Arduino|Unità di elaborazione|Scheda elettronica|Tag RFID|Computer|Portatile|Desktop|Stampante|"
    "Telefono IP|Dispositivo VoIP|Videoconferenza|Scanner|Punto vendita|Orologio|Lettore di codici a barre|";
constexpr char kItalianClasses[] =
    "Apparati di rete|Server e storage|Computer e portatili|Telefoni e indossabili|Intrattenimento domestico|Dispositivi per la casa intelligente|Sicurezza e monitoraggio|Dispositivi personalizzati e fai da te|Dispositivo non identificato|";

constexpr char kJapaneseTypes[] =
    "ルーター|Wi-Fi|Wi-Fi中継器|NAS|モデム|スイッチ|ゲートウェイ|ファイアウォール|VPN|PoEスイッチ|"
    "USB|スモールセル|クラウド|UPS|ネットワーク機器|汎用|モバイル|タブレット|MP3プレーヤー|電子書籍リーダー|"
    "スマートウォッチ|ウェアラブル|車|メディアプレーヤー|テレビ|ゲーム機|ストリーミングドングル|スピーカー/アンプ|AVレシーバー|ケーブルボックス|"
    "ディスクプレーヤー|衛星|オーディオプレーヤー|リモコン|ラジオ|カメラ|デジタルフォトフレーム|マイク|プロジェクター|IPカメラ|"
    "スマートデバイス|スマートプラグ|照明|音声アシスタント|サーモスタット|電源システム|ソーラーパネル|スマートメーター|空調|スマート家電|"
    "スマート洗濯機|スマート冷蔵庫|スマート掃除機|睡眠テック|フィットネス|ガレージドア|プール|スプリンクラー|ドアベル|スマートロック|"
    "タッチパネル|コントローラー|体重計|おもちゃ|ロボット|気象ステーション|健康モニター|ベビーモニター|ペットモニター|アラーム|"
    "人感センサー|セキュリティシステム|煙感知器|水漏れセンサー|センサー|Fingbox|Domotz Box|仮想マシン|サーバー|端末|"
    "メールサーバー|ファイルサーバー|プロキシサーバー|Webサーバー|ドメインサーバー|通信|データベース|産業機器|医療機器|車載|"
    "エネルギー|Raspberry|Arduino|処理装置|回路基板|RFIDタグ|コンピューター|ノートパソコン|デスクトップ|プリンター|"
    "IP電話|VoIP機器|会議システム|スキャナー|POS|時計|バーコードスキャナー|";
constexpr char kJapaneseClasses[] =
    "ネットワーク機器|サーバーとストレージ|コンピューターとノートPC|電話とウェアラブル|ホームエンターテインメント|スマートホーム機器|セキュリティと監視|カスタム・DIY機器|不明なデバイス|";

constexpr char kKoreanTypes[] =
    "라우터|Wi-Fi|Wi-Fi 확장기|NAS|모뎀|스위치|게이트웨이|방화벽|VPN|PoE 스위치|"
    "USB|스몰 셀|클라우드|UPS|네트워크 장비|일반|모바일|태블릿|MP3 플레이어|전자책 리더|"
    "스마트워치|웨어러블|자동차|미디어 플레이어|텔레비전|게임 콘솔|스트리밍 동글|스피커/앰프|AV 리시버|케이블 박스|"
    "디스크 플레이어|위성|오디오 플레이어|리모컨|라디오|카메라|디지털 액자|마이크|프로젝터|IP 카메라|"
    "스마트 기기|스마트 플러그|조명|음성 비서|온도 조절기|전력 시스템|태양광 패널|스마트 계량기|냉난방|스마트 가전|"
    "스마트 세탁기|스마트 냉장고|스마트 청소기|수면 기술|피트니스|차고 문|수영장|스프링클러|초인종|스마트 잠금장치|"
    "터치 패널|컨트롤러|체중계|장난감|로봇|기상 관측소|건강 모니터|베이비 모니터|반려동물 모니터|경보기|"
    "동작 감지기|보안 시스템|연기 감지기|누수 센서|센서|Fingbox|Domotz Box|가상 머신|서버|터미널|"
    "메일 서버|파일 서버|프록시 서버|웹 서버|도메인 서버|통신|데이터베이스|산업용 기기|의료 기기|자동차 산업|"
    "에너지|Raspberry|Arduino|처리 장치|회로 기판|RFID 태그|컴퓨터|노트북|데스크톱|프린터|"
    "IP 전화|VoIP 기기|화상 회의|스캐너|POS 단말기|시계|바코드 스캐너|";
constexpr char kKoreanClasses[] =
    "네트워크 장비|서버 및 스토리지|컴퓨터 및 노트북|휴대폰 및 웨어러블|홈 엔터테인먼트|스마트 홈 기기|보안 및 모니터링|맞춤형 및 DIY 기기|알 수 없는 기기|";

constexpr char kNorwegianTypes[] =
    "Ruter|Wi-Fi|Wi-Fi-forsterker|NAS|Modem|Svitsj|Gateway|Brannmur|VPN|PoE-svitsj|"
    "USB|Småcelle|Sky|UPS|Nettverksenhet|Generisk|Mobil|Nettbrett|MP3-spiller|Lesebrett|"
    "Smartklokke|Bærbar enhet|Bil|Mediespiller|TV|Spillkonsoll|Strømmepinne|Høyttaler/Forsterker|AV-receiver|Kabelboks|"
    "Platespiller|Satellitt|Lydspiller|Fjernkontroll|Radio|Kamera|Digital fotoramme|Mikrofon|Projektor|IP-kamera|"
    "Smartenhet|Smart stikkontakt|Lys|Taleassistent|Termostat|Strømsystem|Solcellepanel|Smart måler|Varme og ventilasjon|Smart husholdningsapparat|"
    "Smart vaskemaskin|Smart kjøleskap|Smart støvsuger|Søvnteknologi|Trening|Garasjeport|Basseng|Vanningsanlegg|Dørklokke|Smartlås|"
    "Berøringspanel|Kontroller|Vekt|Leketøy|Robot|Værstasjon|Helsemonitor|Babycall|Kjæledyrovervåking|Alarm|"
    "Bevegelsesdetektor|Sikkerhetssystem|Røykvarsler|Vannsensor|Sensor|Fingbox|Domotz Box|Virtuell maskin|Server|Terminal|"
    "E-postserver|Filserver|Proxyserver|Webserver|Domeneserver|Kommunikasjon|Database|Industriell enhet|Medisinsk utstyr|Bilteknologi|"
    "Energi|Raspberry|Arduino|Prosesseringsenhet|Kretskort|RFID-brikke|Datamaskin|Bærbar PC|Stasjonær PC|Skriver|"
    "IP-telefon|VoIP-enhet|Konferansesystem|Skanner|Kassesystem|Klokke|Strekkodeleser|";
constexpr char kNorwegianClasses[] =
    "Nettverksutstyr|Servere og lagring|Datamaskiner og bærbare|Telefoner og bærbare enheter|Hjemmeunderholdning|Smarthusenheter|Sikkerhet og overvåking|Tilpassede og DIY-enheter|Ukjent enhet|";

constexpr char kPolishTypes[] =
    "Router|Wi-Fi|Wzmacniacz Wi-Fi|NAS|Modem|Przełącznik|Brama|Zapora sieciowa|VPN|Przełącznik PoE|"
    "USB|Mała komórka|Chmura|UPS|Urządzenie sieciowe|Ogólne|Telefon komórkowy|Tablet|Odtwarzacz MP3|Czytnik e-booków|"
    "Smartwatch|Urządzenie ubieralne|Samochód|Odtwarzacz multimediów|Telewizor|Konsola do gier|Przystawka do streamingu|Głośnik/Wzmacniacz|Amplituner AV|Dekoder kablowy|"
    "Odtwarzacz płyt|Satelita|Odtwarzacz audio|Pilot|Radio|Aparat fotograficzny|Ramka na zdjęcia|Mikrofon|Projektor|Kamera IP|"
    "Inteligentne urządzenie|Inteligentne gniazdko|Oświetlenie|Asystent głosowy|Termostat|System zasilania|Panel słoneczny|Inteligentny licznik|HVAC|Inteligentne AGD|"
    "Inteligentna pralka|Inteligentna lodówka|Inteligentny odkurzacz|Technologia snu|Fitness|Brama garażowa|Basen|Zraszacz|Dzwonek do drzwi|Inteligentny zamek|"
    "Panel dotykowy|Kontroler|Waga|Zabawka|Robot|Stacja pogodowa|Monitor zdrowia|Elektroniczna niania|Monitor zwierząt|Alarm|"
    "Czujnik ruchu|System bezpieczeństwa|Czujnik dymu|Czujnik wody|Czujnik|Fingbox|Domotz Box|Maszyna wirtualna|Serwer|Terminal|"
    "Serwer poczty|Serwer plików|Serwer proxy|Serwer WWW|Serwer domeny|Komunikacja|Baza danych|Urządzenie przemysłowe|Urządzenie medyczne|Motoryzacja|"
    "Energia|Raspberry|Arduino|Jednostka obliczeniowa|Płytka drukowana|Znacznik RFID|Komputer|Laptop|Komputer stacjonarny|Drukarka|"
    "Telefon IP|Urządzenie VoIP|Wideokonferencje|Skaner|Punkt sprzedaży|Zegar|Czytnik kodów kreskowych|";
constexpr char kPolishClasses[] =
    "Sprzęt sieciowy|Serwery i pamięć masowa|Komputery i laptopy|Telefony i urządzenia ubieralne|Rozrywka domowa|Urządzenia inteligentnego domu|Bezpieczeństwo i monitoring|Urządzenia własne i DIY|Niezidentyfikowane urządzenie|";

constexpr char kPortugueseTypes[] =
    "Roteador|Wi-Fi|Repetidor Wi-Fi|NAS|Modem|Switch|Gateway|Firewall|VPN|Switch PoE|"
    "USB|Small cell|Nuvem|Nobreak|Dispositivo de rede|Genérico|Celular|Tablet|Leitor de MP3|Leitor de e-books|"
    "Relógio inteligente|Vestível|Carro|Reprodutor de mídia|Televisão|Console de jogos|Dongle de streaming|Alto-falante/Amplificador|Receiver AV|Decodificador de TV a cabo|"
    "Leitor de discos|Satélite|Reprodutor de áudio|Controle remoto|Rádio|Câmera fotográfica|Porta-retratos digital|Microfone|Projetor|Câmera IP|"
    "Dispositivo inteligente|Tomada inteligente|Iluminação|Assistente de voz|Termostato|Sistema de energia|Painel solar|Medidor inteligente|Climatização|Eletrodoméstico inteligente|"
    "Lavadora inteligente|Geladeira inteligente|Aspirador inteligente|Tecnologia do sono|Fitness|Portão de garagem|Piscina|Irrigador|Campainha|Fechadura inteligente|"
    "Painel touch|Controlador|Balança|Brinquedo|Robô|Estação meteorológica|Monitor de saúde|Babá eletrônica|Monitor de animais|Alarme|"
    "Detector de movimento|Sistema de segurança|Detector de fumaça|Sensor de água|Sensor|Fingbox|Domotz Box|Máquina virtual|Servidor|Terminal|"
    "Servidor de e-mail|Servidor de arquivos|Servidor proxy|Servidor web|Servidor de domínio|Comunicação|Banco de dados|Dispositivo industrial|Dispositivo médico|Automotivo|"
    "Energia|Raspberry|Arduino|Unidade de processamento|Placa de circuito|Etiqueta RFID|Computador|Notebook|Desktop|Impressora|"
    "Telefone IP|Dispositivo VoIP|Videoconferência|Scanner|Ponto de venda|Relógio|Leitor de código de barras|";
constexpr char kPortugueseClasses[] =
    "Equipamentos de rede|Servidores e armazenamento|Computadores e notebooks|Telefones e vestíveis|Entretenimento doméstico|Dispositivos de casa inteligente|Segurança e monitoramento|Dispositivos personalizados e DIY|Dispositivo não identificado|";

constexpr char kRussianTypes[] =
    "Роутер|Wi-Fi|Wi-Fi-репитер|NAS|Модем|Коммутатор|Шлюз|Межсетевой экран|VPN|PoE-коммутатор|"
    "USB|Малая сота|Облако|ИБП|Сетевое устройство|Общее|Мобильный|Планшет|MP3-плеер|Электронная книга|"
    "Умные часы|Носимое устройство|Автомобиль|Медиаплеер|Телевизор|Игровая консоль|Стриминговый донгл|Колонка/Усилитель|AV-ресивер|Кабельная приставка|"
    "Проигрыватель дисков|Спутник|Аудиоплеер|Пульт ДУ|Радио|Фотокамера|Цифровая фоторамка|Микрофон|Проектор|IP-камера|"
    "Умное устройство|Умная розетка|Освещение|Голосовой помощник|Термостат|Система питания|Солнечная панель|Умный счётчик|Климат-система|Умная бытовая техника|"
    "Умная стиральная машина|Умный холодильник|Умный пылесос|Технологии сна|Фитнес|Гаражные ворота|Бассейн|Дождеватель|Дверной звонок|Умный замок|"
    "Сенсорная панель|Контроллер|Весы|Игрушка|Робот|Метеостанция|Монитор здоровья|Радионяня|Монитор питомцев|Сигнализация|"
    "Датчик движения|Система безопасности|Датчик дыма|Датчик протечки|Датчик|Fingbox|Domotz Box|Виртуальная машина|Сервер|Терминал|"
    "Почтовый сервер|Файловый сервер|Прокси-сервер|Веб-сервер|Сервер домена|Связь|База данных|Промышленное устройство|Медицинское устройство|Автомобильное|"
    "Энергетика|Raspberry|Arduino|Вычислительный блок|Печатная плата|RFID-метка|Компьютер|Ноутбук|Настольный ПК|Принтер|"
    "IP-телефон|VoIP-устройство|Видеоконференции|Сканер|Кассовый терминал|Часы|Сканер штрихкодов|";
constexpr char kRussianClasses[] =
    "Сетевое оборудование|Серверы и хранилища|Компьютеры и ноутбуки|Телефоны и носимые устройства|Домашние развлечения|Устройства умного дома|Безопасность и мониторинг|Самодельные и DIY-устройства|Неопознанное устройство|";

constexpr char kSpanishTypes[] =
    "Router|Wi-Fi|Repetidor Wi-Fi|NAS|Módem|Switch|Puerta de enlace|Cortafuegos|VPN|Switch PoE|"
    "USB|Celda pequeña|Nube|SAI|Dispositivo de red|Genérico|Móvil|Tableta|Reproductor MP3|Lector de libros electrónicos|"
    "Reloj inteligente|Wearable|Coche|Reproductor multimedia|Televisor|Consola de juegos|Dongle de streaming|Altavoz/Amplificador|Receptor AV|Decodificador de cable|"
    "Reproductor de discos|Satélite|Reproductor de audio|Mando a distancia|Radio|Cámara de fotos|Marco de fotos|Micrófono|Proyector|Cámara IP|"
    "Dispositivo inteligente|Enchufe inteligente|Iluminación|Asistente de voz|Termostato|Sistema eléctrico|Panel solar|Contador inteligente|Climatización|Electrodoméstico inteligente|"
    "Lavadora inteligente|Frigorífico inteligente|Aspiradora inteligente|Tecnología del sueño|Fitness|Puerta de garaje|Piscina|Aspersor|Timbre|Cerradura inteligente|"
    "Panel táctil|Controlador|Báscula|Juguete|Robot|Estación meteorológica|Monitor de salud|Vigilabebés|Monitor de mascotas|Alarma|"
    "Detector de movimiento|Sistema de seguridad|Detector de humo|Sensor de agua|Sensor|Fingbox|Domotz Box|Máquina virtual|Servidor|Terminal|"
    "Servidor de correo|Servidor de archivos|Servidor proxy|Servidor web|Servidor de dominio|Comunicación|Base de datos|Dispositivo industrial|Dispositivo médico|Automoción|"
    "Energía|Raspberry|Arduino|Unidad de procesamiento|Placa de circuito|Etiqueta RFID|Ordenador|Portátil|Ordenador de sobremesa|Impresora|"
    "Teléfono IP|Dispositivo VoIP|Videoconferencia|Escáner|Punto de venta|Reloj|Lector de códigos de barras|";
constexpr char kSpanishClasses[] =
    "Equipos de red|Servidores y almacenamiento|Ordenadores y portátiles|Teléfonos y wearables|Entretenimiento en casa|Dispositivos domésticos inteligentes|Seguridad y vigilancia|Dispositivos personalizados y DIY|Dispositivo no identificado|";

constexpr char kSwedishTypes[] =
    "Router|Wi-Fi|Wi-Fi-förstärkare|NAS|Modem|Switch|Gateway|Brandvägg|VPN|PoE-switch|"
    "USB|Småcell|Moln|UPS|Nätverksenhet|Allmän|Mobil|Surfplatta|MP3-spelare|E-boksläsare|"
    "Smartklocka|Bärbar enhet|Bil|Mediaspelare|TV|Spelkonsol|Streamingdongel|Högtalare/Förstärkare|AV-receiver|Kabelbox|"
    "Skivspelare|Satellit|Ljudspelare|Fjärrkontroll|Radio|Kamera|Digital fotoram|Mikrofon|Projektor|IP-kamera|"
    "Smart enhet|Smart kontakt|Belysning|Röstassistent|Termostat|Kraftsystem|Solpanel|Smart elmätare|Värme och ventilation|Smart vitvara|"
    "Smart tvättmaskin|Smart kylskåp|Smart dammsugare|Sömnteknik|Träning|Garageport|Pool|Vattenspridare|Dörrklocka|Smart lås|"
    "Pekpanel|Styrenhet|Våg|Leksak|Robot|Väderstation|Hälsomonitor|Babyvakt|Husdjursövervakning|Larm|"
    "Rörelsedetektor|Säkerhetssystem|Brandvarnare|Vattensensor|Sensor|Fingbox|Domotz Box|Virtuell maskin|Server|Terminal|"
    "E-postserver|Filserver|Proxyserver|Webbserver|Domänserver|Kommunikation|Databas|Industriell enhet|Medicinsk enhet|Fordon|"
    "Energi|Raspberry|Arduino|Processorenhet|Kretskort|RFID-tagg|Dator|Bärbar dator|Stationär dator|Skrivare|"
    "IP-telefon|VoIP-enhet|Konferenssystem|Skanner|Kassasystem|Klocka|Streckkodsläsare|";
constexpr char kSwedishClasses[] =
    "Nätverksutrustning|Servrar och lagring|Datorer och bärbara|Telefoner och bärbara enheter|Hemunderhållning|Smarta hemenheter|Säkerhet och övervakning|Anpassade och DIY-enheter|Oidentifierad enhet|";

constexpr char kGreekTypes[] =
    "Δρομολογητής|Wi-Fi|Επέκταση Wi-Fi|NAS|Μόντεμ|Μεταγωγέας|Πύλη|Τείχος προστασίας|VPN|Μεταγωγέας PoE|"
    "USB|Μικροκυψέλη|Νέφος|UPS|Συσκευή δικτύου|Γενικό|Κινητό|Tablet|Συσκευή MP3|Συσκευή ανάγνωσης eBook|"
    "Έξυπνο ρολόι|Φορητή συσκευή|Αυτοκίνητο|Πρόγραμμα αναπαραγωγής πολυμέσων|Τηλεόραση|Κονσόλα παιχνιδιών|Stick ροής|Ηχείο/Ενισχυτής|Δέκτης AV|Αποκωδικοποιητής καλωδιακής|"
    "Συσκευή αναπαραγωγής δίσκων|Δορυφόρος|Συσκευή αναπαραγωγής ήχου|Τηλεχειριστήριο|Ραδιόφωνο|Φωτογραφική μηχανή|Ψηφιακή κορνίζα|Μικρόφωνο|Προβολέας|Κάμερα IP|"
    "Έξυπνη συσκευή|Έξυπνη πρίζα|Φωτισμός|Φωνητικός βοηθός|Θερμοστάτης|Σύστημα ισχύος|Ηλιακό πάνελ|Έξυπνος μετρητής|Κλιματισμός|Έξυπνη οικιακή συσκευή|"
    "Έξυπνο πλυντήριο|Έξυπνο ψυγείο|Έξυπνη σκούπα|Τεχνολογία ύπνου|Γυμναστική|Γκαραζόπορτα|Πισίνα|Ποτιστικό|Κουδούνι|Έξυπνη κλειδαριά|"
    "Πάνελ αφής|Ελεγκτής|Ζυγαριά|Παιχνίδι|Ρομπότ|Μετεωρολογικός σταθμός|Παρακολούθηση υγείας|Ενδοεπικοινωνία μωρού|Παρακολούθηση κατοικιδίων|Συναγερμός|"
    "Ανιχνευτής κίνησης|Σύστημα ασφαλείας|Ανιχνευτής καπνού|Αισθητήρας νερού|Αισθητήρας|Fingbox|Domotz Box|Εικονική μηχανή|Διακομιστής|Τερματικό|"
    "Διακομιστής αλληλογραφίας|Διακομιστής αρχείων|Διακομιστής μεσολάβησης|Διακομιστής ιστού|Διακομιστής τομέα|Επικοινωνία|Βάση δεδομένων|Βιομηχανική συσκευή|Ιατρική συσκευή|Αυτοκινητοβιομηχανία|"
    "Ενέργεια|Raspberry|Arduino|Μονάδα επεξεργασίας|Πλακέτα κυκλώματος|Ετικέτα RFID|Υπολογιστής|Φορητός υπολογιστής|Επιτραπέζιος υπολογιστής|Εκτυπωτής|"
    "Τηλέφωνο IP|Συσκευή VoIP|Τηλεδιάσκεψη|Σαρωτής|Σημείο πώλησης|Ρολόι|Σαρωτής γραμμωτού κώδικα|";
constexpr char kGreekClasses[] =
    "Εξοπλισμός δικτύου|Διακομιστές και αποθήκευση|Υπολογιστές και φορητοί|Τηλέφωνα και φορητές συσκευές|Οικιακή ψυχαγωγία|Συσκευές έξυπνου σπιτιού|Ασφάλεια και παρακολούθηση|Προσαρμοσμένες και DIY συσκευές|Μη αναγνωρισμένη συσκευή|";

constexpr char kUkrainianTypes[] =
    "Роутер|Wi-Fi|Wi-Fi-репітер|NAS|Модем|Комутатор|Шлюз|Брандмауер|VPN|PoE-комутатор|"
    "USB|Мала сота|Хмара|ДБЖ|Мережевий пристрій|Загальне|Мобільний|Планшет|MP3-плеєр|Електронна книга|"
    "Розумний годинник|Носимий пристрій|Автомобіль|Медіаплеєр|Телевізор|Ігрова консоль|Стримінговий донгл|Колонка/Підсилювач|AV-ресивер|Кабельна приставка|"
    "Програвач дисків|Супутник|Аудіоплеєр|Пульт ДК|Радіо|Фотокамера|Цифрова фоторамка|Мікрофон|Проєктор|IP-камера|"
    "Розумний пристрій|Розумна розетка|Освітлення|Голосовий асистент|Термостат|Система живлення|Сонячна панель|Розумний лічильник|Клімат-система|Розумна побутова техніка|"
    "Розумна пральна машина|Розумний холодильник|Розумний пилосос|Технології сну|Фітнес|Гаражні ворота|Басейн|Зрошувач|Дверний дзвінок|Розумний замок|"
    "Сенсорна панель|Контролер|Ваги|Іграшка|Робот|Метеостанція|Монітор здоров'я|Радіоняня|Монітор тварин|Сигналізація|"
    "Датчик руху|Система безпеки|Датчик диму|Датчик протікання|Датчик|Fingbox|Domotz Box|Віртуальна машина|Сервер|Термінал|"
    "Поштовий сервер|Файловий сервер|Проксі-сервер|Вебсервер|Сервер домену|Зв'язок|База даних|Промисловий пристрій|Медичний пристрій|Автомобільне|"
    "Енергетика|Raspberry|Arduino|Обчислювальний блок|Друкована плата|RFID-мітка|Комп'ютер|Ноутбук|Настільний ПК|Принтер|"
    "IP-телефон|VoIP-пристрій|Відеоконференції|Сканер|Касовий термінал|Годинник|Сканер штрихкодів|";
constexpr char kUkrainianClasses[] =
    "Мережеве обладнання|Сервери та сховища|Комп'ютери та ноутбуки|Телефони та носимі пристрої|Домашні розваги|Пристрої розумного дому|Безпека та моніторинг|Саморобні та DIY-пристрої|Невідомий пристрій|";

constexpr char kTurkishTypes[] =
    "Yönlendirici|Wi-Fi|Wi-Fi Genişletici|NAS|Modem|Anahtar|Ağ Geçidi|Güvenlik Duvarı|VPN|PoE Anahtar|"
    "USB|Küçük Hücre|Bulut|UPS|Ağ Cihazı|Genel|Mobil|Tablet|MP3 Çalar|E-Kitap Okuyucu|"
    "Akıllı Saat|Giyilebilir|Araba|Medya Oynatıcı|Televizyon|Oyun Konsolu|Yayın Çubuğu|Hoparlör/Amfi|AV Alıcı|Kablo Kutusu|"
    "Disk Oynatıcı|Uydu|Ses Oynatıcı|Uzaktan Kumanda|Radyo|Fotoğraf Makinesi|Dijital Çerçeve|Mikrofon|Projektör|IP Kamera|"
    "Akıllı Cihaz|Akıllı Priz|Aydınlatma|Sesli Asistan|Termostat|Güç Sistemi|Güneş Paneli|Akıllı Sayaç|İklimlendirme|Akıllı Ev Aleti|"
    "Akıllı Çamaşır Makinesi|Akıllı Buzdolabı|Akıllı Süpürge|Uyku Teknolojisi|Fitness|Garaj Kapısı|Havuz|Sulama|Kapı Zili|Akıllı Kilit|"
    "Dokunmatik Panel|Denetleyici|Tartı|Oyuncak|Robot|Hava İstasyonu|Sağlık Monitörü|Bebek Monitörü|Evcil Hayvan Monitörü|Alarm|"
    "Hareket Dedektörü|Güvenlik Sistemi|Duman Dedektörü|Su Sensörü|Sensör|Fingbox|Domotz Box|Sanal Makine|Sunucu|Terminal|"
    "Posta Sunucusu|Dosya Sunucusu|Proxy Sunucusu|Web Sunucusu|Etki Alanı Sunucusu|İletişim|Veritabanı|Endüstriyel Cihaz|Tıbbi Cihaz|Otomotiv|"
    "Enerji|Raspberry|Arduino|İşlem Birimi|Devre Kartı|RFID Etiketi|Bilgisayar|Dizüstü|Masaüstü|Yazıcı|"
    "IP Telefon|VoIP Cihazı|Konferans|Tarayıcı|Satış Noktası|Saat|Barkod Okuyucu|";
constexpr char kTurkishClasses[] =
    "Ağ Ekipmanı|Sunucular ve Depolama|Bilgisayarlar ve Dizüstüler|Telefonlar ve Giyilebilirler|Ev Eğlencesi|Akıllı Ev Cihazları|Güvenlik ve İzleme|Özel ve DIY Cihazlar|Tanımlanamayan Cihaz|";

constexpr char kHungarianTypes[] =
    "Router|Wi-Fi|Wi-Fi jelerősítő|NAS|Modem|Switch|Átjáró|Tűzfal|VPN|PoE switch|"
    "USB|Kiscella|Felhő|Szünetmentes táp|Hálózati eszköz|Általános|Mobil|Táblagép|MP3-lejátszó|E-könyv-olvasó|"
    "Okosóra|Viselhető eszköz|Autó|Médialejátszó|Televízió|Játékkonzol|Streaming stick|Hangszóró/Erősítő|AV-erősítő|Kábeltévé-vevő|"
    "Lemezlejátszó|Műhold|Audiolejátszó|Távirányító|Rádió|Fényképezőgép|Digitális képkeret|Mikrofon|Projektor|IP-kamera|"
    "Okoseszköz|Okoskonnektor|Világítás|Hangalapú asszisztens|Termosztát|Energiarendszer|Napelem|Okosmérő|Fűtés és klíma|Okos háztartási gép|"
    "Okosmosógép|Okoshűtő|Okosporszívó|Alvástechnológia|Fitnesz|Garázskapu|Medence|Öntözőrendszer|Csengő|Okoszár|"
    "Érintőpanel|Vezérlő|Mérleg|Játék|Robot|Időjárás-állomás|Egészségfigyelő|Bébiőr|Háziállat-figyelő|Riasztó|"
    "Mozgásérzékelő|Biztonsági rendszer|Füstérzékelő|Vízérzékelő|Érzékelő|Fingbox|Domotz Box|Virtuális gép|Szerver|Terminál|"
    "Levelezőszerver|Fájlszerver|Proxyszerver|Webszerver|Tartományszerver|Kommunikáció|Adatbázis|Ipari eszköz|Orvosi eszköz|Járműipar|"
    "Energia|Raspberry|Arduino|Feldolgozóegység|Áramköri lap|RFID-címke|Számítógép|Laptop|Asztali gép|Nyomtató|"
    "IP-telefon|VoIP-eszköz|Konferenciarendszer|Szkenner|Értékesítési pont|Óra|Vonalkódolvasó|";
constexpr char kHungarianClasses[] =
    "Hálózati eszközök|Szerverek és tárolók|Számítógépek és laptopok|Telefonok és viselhető eszközök|Otthoni szórakoztatás|Okosotthon-eszközök|Biztonság és felügyelet|Egyedi és barkács eszközök|Azonosítatlan eszköz|";

constexpr char kRomanianTypes[] =
    "Router|Wi-Fi|Extender Wi-Fi|NAS|Modem|Switch|Gateway|Firewall|VPN|Switch PoE|"
    "USB|Celulă mică|Cloud|UPS|Echipament de rețea|Generic|Mobil|Tabletă|Player MP3|Cititor de cărți electronice|"
    "Ceas inteligent|Dispozitiv purtabil|Mașină|Player media|Televizor|Consolă de jocuri|Dongle de streaming|Boxă/Amplificator|Receiver AV|Receptor cablu|"
    "Player de discuri|Satelit|Player audio|Telecomandă|Radio|Aparat foto|Ramă foto digitală|Microfon|Proiector|Cameră IP|"
    "Dispozitiv inteligent|Priză inteligentă|Iluminat|Asistent vocal|Termostat|Sistem de alimentare|Panou solar|Contor inteligent|Climatizare|Electrocasnic inteligent|"
    "Mașină de spălat inteligentă|Frigider inteligent|Aspirator inteligent|Tehnologie pentru somn|Fitness|Ușă de garaj|Piscină|Aspersor|Sonerie|Încuietoare inteligentă|"
    "Panou tactil|Controler|Cântar|Jucărie|Robot|Stație meteo|Monitor de sănătate|Monitor pentru bebeluși|Monitor pentru animale|Alarmă|"
    "Detector de mișcare|Sistem de securitate|Detector de fum|Senzor de apă|Senzor|Fingbox|Domotz Box|Mașină virtuală|Server|Terminal|"
    "Server de e-mail|Server de fișiere|Server proxy|Server web|Server de domeniu|Comunicații|Bază de date|Dispozitiv industrial|Dispozitiv medical|Auto|"
    "Energie|Raspberry|Arduino|Unitate de procesare|Placă de circuit|Etichetă RFID|Calculator|Laptop|Desktop|Imprimantă|"
    "Telefon IP|Dispozitiv VoIP|Videoconferință|Scanner|Punct de vânzare|Ceas|Cititor de coduri de bare|";
constexpr char kRomanianClasses[] =
    "Echipamente de rețea|Servere și stocare|Calculatoare și laptopuri|Telefoane și dispozitive purtabile|Divertisment la domiciliu|Dispozitive pentru casa inteligentă|Securitate și monitorizare|Dispozitive personalizate și DIY|Dispozitiv neidentificat|";

constexpr char kBulgarianTypes[] =
    "Рутер|Wi-Fi|Wi-Fi удължител|NAS|Модем|Комутатор|Шлюз|Защитна стена|VPN|PoE комутатор|"
    "USB|Малка клетка|Облак|UPS|Мрежово устройство|Общо|Мобилен|Таблет|MP3 плейър|Електронен четец|"
    "Смарт часовник|Носимо устройство|Автомобил|Медиен плейър|Телевизор|Игрална конзола|Стрийминг донгъл|Говорител/Усилвател|AV ресийвър|Кабелен приемник|"
    "Плейър за дискове|Сателит|Аудио плейър|Дистанционно управление|Радио|Фотоапарат|Дигитална фоторамка|Микрофон|Проектор|IP камера|"
    "Смарт устройство|Смарт контакт|Осветление|Гласов асистент|Термостат|Енергийна система|Соларен панел|Смарт измервателен уред|Отопление и климатизация|Смарт уред|"
    "Смарт пералня|Смарт хладилник|Смарт прахосмукачка|Технологии за сън|Фитнес|Гаражна врата|Басейн|Разпръсквач|Звънец|Смарт ключалка|"
    "Сензорен панел|Контролер|Везна|Играчка|Робот|Метеостанция|Здравен монитор|Бебефон|Монитор за домашни любимци|Аларма|"
    "Детектор за движение|Система за сигурност|Детектор за дим|Сензор за вода|Сензор|Fingbox|Domotz Box|Виртуална машина|Сървър|Терминал|"
    "Пощенски сървър|Файлов сървър|Прокси сървър|Уеб сървър|Сървър на домейн|Комуникация|База данни|Индустриално устройство|Медицинско устройство|Автомобилно|"
    "Енергетика|Raspberry|Arduino|Изчислителен блок|Печатна платка|RFID етикет|Компютър|Лаптоп|Настолен компютър|Принтер|"
    "IP телефон|VoIP устройство|Видеоконференции|Скенер|Точка за продажба|Часовник|Баркод скенер|";
constexpr char kBulgarianClasses[] =
    "Мрежово оборудване|Сървъри и съхранение|Компютри и лаптопи|Телефони и носими устройства|Домашни забавления|Устройства за умен дом|Сигурност и наблюдение|Персонализирани и DIY устройства|Неидентифицирано устройство|";

constexpr char kSlovakTypes[] =
    "Router|Wi-Fi|Wi-Fi extender|NAS|Modem|Switch|Brána|Firewall|VPN|PoE switch|"
    "USB|Malá bunka|Cloud|UPS|Sieťové zariadenie|Všeobecné|Mobil|Tablet|MP3 prehrávač|Čítačka e-kníh|"
    "Inteligentné hodinky|Nositeľné zariadenie|Auto|Multimediálny prehrávač|Televízor|Herná konzola|Streamovací dongle|Reproduktor/Zosilňovač|AV prijímač|Káblový prijímač|"
    "Prehrávač diskov|Satelit|Audio prehrávač|Diaľkové ovládanie|Rádio|Fotoaparát|Digitálny fotorámik|Mikrofón|Projektor|IP kamera|"
    "Inteligentné zariadenie|Inteligentná zásuvka|Osvetlenie|Hlasový asistent|Termostat|Energetický systém|Solárny panel|Inteligentný elektromer|Kúrenie a klimatizácia|Inteligentný spotrebič|"
    "Inteligentná práčka|Inteligentná chladnička|Inteligentný vysávač|Technológia spánku|Fitness|Garážová brána|Bazén|Zavlažovanie|Zvonček|Inteligentný zámok|"
    "Dotykový panel|Ovládač|Váha|Hračka|Robot|Meteostanica|Monitor zdravia|Detská pestúnka|Monitor domácich zvierat|Alarm|"
    "Detektor pohybu|Bezpečnostný systém|Detektor dymu|Senzor vody|Senzor|Fingbox|Domotz Box|Virtuálny počítač|Server|Terminál|"
    "Poštový server|Súborový server|Proxy server|Webový server|Doménový server|Komunikácia|Databáza|Priemyselné zariadenie|Zdravotnícke zariadenie|Automobilový priemysel|"
    "Energia|Raspberry|Arduino|Výpočtová jednotka|Doska plošných spojov|RFID štítok|Počítač|Notebook|Stolový počítač|Tlačiareň|"
    "IP telefón|VoIP zariadenie|Konferenčný systém|Skener|Pokladničný systém|Hodiny|Čítačka čiarových kódov|";
constexpr char kSlovakClasses[] =
    "Sieťové zariadenia|Servery a úložiská|Počítače a notebooky|Telefóny a nositeľné zariadenia|Domáca zábava|Zariadenia inteligentnej domácnosti|Zabezpečenie a monitorovanie|Vlastné a DIY zariadenia|Neidentifikované zariadenie|";

constexpr char kSlovenianTypes[] =
    "Usmerjevalnik|Wi-Fi|Ojačevalnik Wi-Fi|NAS|Modem|Stikalo|Prehod|Požarni zid|VPN|Stikalo PoE|"
    "USB|Mala celica|Oblak|UPS|Omrežna naprava|Splošno|Mobilnik|Tablica|Predvajalnik MP3|Bralnik e-knjig|"
    "Pametna ura|Nosljiva naprava|Avto|Predvajalnik medijev|Televizor|Igralna konzola|Pretočni ključek|Zvočnik/Ojačevalnik|AV sprejemnik|Kabelski sprejemnik|"
    "Predvajalnik plošč|Satelit|Predvajalnik zvoka|Daljinski upravljalnik|Radio|Fotoaparat|Digitalni foto okvir|Mikrofon|Projektor|IP kamera|"
    "Pametna naprava|Pametna vtičnica|Razsvetljava|Glasovni pomočnik|Termostat|Napajalni sistem|Sončni panel|Pametni števec|Ogrevanje in klimatizacija|Pametna gospodinjska naprava|"
    "Pametni pralni stroj|Pametni hladilnik|Pametni sesalnik|Tehnologija spanja|Fitnes|Garažna vrata|Bazen|Namakalnik|Zvonec|Pametna ključavnica|"
    "Zaslon na dotik|Krmilnik|Tehtnica|Igrača|Robot|Vremenska postaja|Monitor zdravja|Otroška varuška|Monitor hišnih ljubljenčkov|Alarm|"
    "Detektor gibanja|Varnostni sistem|Detektor dima|Senzor vode|Senzor|Fingbox|Domotz Box|Navidezni stroj|Strežnik|Terminal|"
    "Poštni strežnik|Datotečni strežnik|Strežnik proxy|Spletni strežnik|Domenski strežnik|Komunikacije|Zbirka podatkov|Industrijska naprava|Medicinska naprava|Avtomobilska industrija|"
    "Energija|Raspberry|Arduino|Procesna enota|Tiskano vezje|Oznaka RFID|Računalnik|Prenosnik|Namizni računalnik|Tiskalnik|"
    "IP telefon|Naprava VoIP|Videokonference|Optični bralnik|Prodajno mesto|Ura|Bralnik črtnih kod|";
constexpr char kSlovenianClasses[] =
    "Omrežna oprema|Strežniki in shramba|Računalniki in prenosniki|Telefoni in nosljive naprave|Domača zabava|Naprave pametnega doma|Varnost in nadzor|Lastne in DIY naprave|Neprepoznana naprava|";

constexpr char kCroatianTypes[] =
    "Usmjerivač|Wi-Fi|Wi-Fi pojačivač|NAS|Modem|Preklopnik|Pristupnik|Vatrozid|VPN|PoE preklopnik|"
    "USB|Mala ćelija|Oblak|UPS|Mrežni uređaj|Općenito|Mobitel|Tablet|MP3 player|Čitač e-knjiga|"
    "Pametni sat|Nosivi uređaj|Automobil|Medijski player|Televizor|Igraća konzola|Streaming ključić|Zvučnik/Pojačalo|AV prijemnik|Kabelski prijemnik|"
    "Player diskova|Satelit|Audio player|Daljinski upravljač|Radio|Fotoaparat|Digitalni okvir za slike|Mikrofon|Projektor|IP kamera|"
    "Pametni uređaj|Pametna utičnica|Rasvjeta|Glasovni asistent|Termostat|Sustav napajanja|Solarni panel|Pametno brojilo|Grijanje i klimatizacija|Pametni kućanski uređaj|"
    "Pametna perilica|Pametni hladnjak|Pametni usisavač|Tehnologija spavanja|Fitness|Garažna vrata|Bazen|Prskalica|Zvono na vratima|Pametna brava|"
    "Dodirna ploča|Upravljač|Vaga|Igračka|Robot|Meteorološka stanica|Monitor zdravlja|Dječji monitor|Monitor kućnih ljubimaca|Alarm|"
    "Detektor pokreta|Sigurnosni sustav|Detektor dima|Senzor vode|Senzor|Fingbox|Domotz Box|Virtualni stroj|Poslužitelj|Terminal|"
    "Poslužitelj e-pošte|Datotečni poslužitelj|Proxy poslužitelj|Web poslužitelj|Poslužitelj domene|Komunikacija|Baza podataka|Industrijski uređaj|Medicinski uređaj|Automobilska industrija|"
    "Energija|Raspberry|Arduino|Procesorska jedinica|Tiskana pločica|RFID oznaka|Računalo|Prijenosno računalo|Stolno računalo|Pisač|"
    "IP telefon|VoIP uređaj|Videokonferencije|Skener|Prodajno mjesto|Sat|Čitač crtičnog koda|";
constexpr char kCroatianClasses[] =
    "Mrežna oprema|Poslužitelji i pohrana|Računala i prijenosnici|Telefoni i nosivi uređaji|Kućna zabava|Uređaji pametnog doma|Sigurnost i nadzor|Prilagođeni i DIY uređaji|Neidentificirani uređaj|";

constexpr char kIndonesianTypes[] =
    "Router|Wi-Fi|Penguat Wi-Fi|NAS|Modem|Switch|Gateway|Firewall|VPN|Switch PoE|"
    "USB|Sel Kecil|Cloud|UPS|Perangkat Jaringan|Umum|Ponsel|Tablet|Pemutar MP3|Pembaca eBook|"
    "Jam Tangan Pintar|Perangkat Wearable|Mobil|Pemutar Media|Televisi|Konsol Game|Dongle Streaming|Speaker/Amplifier|Receiver AV|Dekoder Kabel|"
    "Pemutar Disk|Satelit|Pemutar Audio|Remote Control|Radio|Kamera Foto|Bingkai Foto Digital|Mikrofon|Proyektor|Kamera IP|"
    "Perangkat Pintar|Colokan Pintar|Lampu|Asisten Suara|Termostat|Sistem Daya|Panel Surya|Meteran Pintar|HVAC|Peralatan Pintar|"
    "Mesin Cuci Pintar|Kulkas Pintar|Penyedot Debu Pintar|Teknologi Tidur|Kebugaran|Pintu Garasi|Kolam Renang|Penyiram|Bel Pintu|Kunci Pintar|"
    "Panel Sentuh|Pengontrol|Timbangan|Mainan|Robot|Stasiun Cuaca|Monitor Kesehatan|Monitor Bayi|Monitor Hewan|Alarm|"
    "Detektor Gerakan|Sistem Keamanan|Detektor Asap|Sensor Air|Sensor|Fingbox|Domotz Box|Mesin Virtual|Server|Terminal|"
    "Server Email|Server Berkas|Server Proxy|Server Web|Server Domain|Komunikasi|Basis Data|Perangkat Industri|Perangkat Medis|Otomotif|"
    "Energi|Raspberry|Arduino|Unit Pemrosesan|Papan Sirkuit|Tag RFID|Komputer|Laptop|Desktop|Printer|"
    "Telepon IP|Perangkat VoIP|Konferensi|Pemindai|Titik Penjualan|Jam|Pemindai Barcode|";
constexpr char kIndonesianClasses[] =
    "Peralatan Jaringan|Server & Penyimpanan|Komputer & Laptop|Ponsel & Wearable|Hiburan Rumah|Perangkat Rumah Pintar|Keamanan & Pemantauan|Perangkat Kustom & DIY|Perangkat Tak Dikenal|";

constexpr char kThaiTypes[] =
    "เราเตอร์|Wi-Fi|ตัวขยายสัญญาณ Wi-Fi|NAS|โมเด็ม|สวิตช์|เกตเวย์|ไฟร์วอลล์|VPN|สวิตช์ PoE|"
    "USB|สถานีฐานขนาดเล็ก|คลาวด์|UPS|อุปกรณ์เครือข่าย|ทั่วไป|มือถือ|แท็บเล็ต|เครื่องเล่น MP3|เครื่องอ่านอีบุ๊ก|"
    "นาฬิกาอัจฉริยะ|อุปกรณ์สวมใส่|รถยนต์|เครื่องเล่นสื่อ|โทรทัศน์|เครื่องเล่นเกม|ดองเกิลสตรีมมิง|ลำโพง/แอมป์|เครื่องรับ AV|กล่องเคเบิล|"
    "เครื่องเล่นแผ่นดิสก์|ดาวเทียม|เครื่องเล่นเสียง|รีโมตคอนโทรล|วิทยุ|กล้องถ่ายรูป|กรอบรูปดิจิทัล|ไมโครโฟน|โปรเจกเตอร์|กล้อง IP|"
    "อุปกรณ์อัจฉริยะ|ปลั๊กอัจฉริยะ|ไฟ|ผู้ช่วยเสียง|เทอร์โมสตัท|ระบบไฟฟ้า|แผงโซลาร์|มิเตอร์อัจฉริยะ|ระบบปรับอากาศ|เครื่องใช้ไฟฟ้าอัจฉริยะ|"
    "เครื่องซักผ้าอัจฉริยะ|ตู้เย็นอัจฉริยะ|เครื่องดูดฝุ่นอัจฉริยะ|เทคโนโลยีการนอน|ฟิตเนส|ประตูโรงรถ|สระว่ายน้ำ|สปริงเกอร์|กริ่งประตู|ล็อกอัจฉริยะ|"
    "แผงสัมผัส|ตัวควบคุม|เครื่องชั่ง|ของเล่น|หุ่นยนต์|สถานีตรวจอากาศ|เครื่องตรวจสุขภาพ|เครื่องดูแลเด็ก|เครื่องดูแลสัตว์เลี้ยง|สัญญาณเตือนภัย|"
    "เครื่องตรวจจับความเคลื่อนไหว|ระบบรักษาความปลอดภัย|เครื่องตรวจจับควัน|เซ็นเซอร์น้ำ|เซ็นเซอร์|Fingbox|Domotz Box|เครื่องเสมือน|เซิร์ฟเวอร์|เทอร์มินัล|"
    "เซิร์ฟเวอร์อีเมล|เซิร์ฟเวอร์ไฟล์|พร็อกซีเซิร์ฟเวอร์|เว็บเซิร์ฟเวอร์|เซิร์ฟเวอร์โดเมน|การสื่อสาร|ฐานข้อมูล|อุปกรณ์อุตสาหกรรม|อุปกรณ์การแพทย์|ยานยนต์|"
    "พลังงาน|Raspberry|Arduino|หน่วยประมวลผล|แผงวงจร|แท็ก RFID|คอมพิวเตอร์|แล็ปท็อป|คอมพิวเตอร์ตั้งโต๊ะ|เครื่องพิมพ์|"
    "โทรศัพท์ IP|อุปกรณ์ VoIP|การประชุมทางไกล|สแกนเนอร์|จุดขาย|นาฬิกา|เครื่องสแกนบาร์โค้ด|";
constexpr char kThaiClasses[] =
    "อุปกรณ์เครือข่าย|เซิร์ฟเวอร์และพื้นที่จัดเก็บ|คอมพิวเตอร์และแล็ปท็อป|โทรศัพท์และอุปกรณ์สวมใส่|ความบันเทิงในบ้าน|อุปกรณ์บ้านอัจฉริยะ|ความปลอดภัยและการเฝ้าระวัง|อุปกรณ์ดัดแปลงและ DIY|อุปกรณ์ที่ไม่รู้จัก|";

constexpr char kVietnameseTypes[] =
    "Bộ định tuyến|Wi-Fi|Bộ mở rộng Wi-Fi|NAS|Modem|Bộ chuyển mạch|Cổng kết nối|Tường lửa|VPN|Bộ chuyển mạch PoE|"
    "USB|Trạm nhỏ|Đám mây|UPS|Thiết bị mạng|Chung|Di động|Máy tính bảng|Máy nghe MP3|Máy đọc sách|"
    "Đồng hồ thông minh|Thiết bị đeo|Ô tô|Trình phát đa phương tiện|Tivi|Máy chơi game|Thiết bị phát trực tuyến|Loa/Ampli|Bộ thu AV|Hộp truyền hình cáp|"
    "Đầu đĩa|Vệ tinh|Máy nghe nhạc|Điều khiển từ xa|Radio|Máy ảnh|Khung ảnh kỹ thuật số|Micro|Máy chiếu|Camera IP|"
    "Thiết bị thông minh|Ổ cắm thông minh|Đèn|Trợ lý giọng nói|Bộ điều nhiệt|Hệ thống điện|Tấm pin mặt trời|Đồng hồ đo thông minh|Điều hòa và sưởi|Thiết bị gia dụng thông minh|"
    "Máy giặt thông minh|Tủ lạnh thông minh|Máy hút bụi thông minh|Công nghệ giấc ngủ|Thể dục|Cửa gara|Hồ bơi|Vòi tưới|Chuông cửa|Khóa thông minh|"
    "Bảng điều khiển cảm ứng|Bộ điều khiển|Cân|Đồ chơi|Robot|Trạm thời tiết|Thiết bị theo dõi sức khỏe|Thiết bị giám sát em bé|Thiết bị giám sát thú cưng|Báo động|"
    "Cảm biến chuyển động|Hệ thống an ninh|Đầu báo khói|Cảm biến nước|Cảm biến|Fingbox|Domotz Box|Máy ảo|Máy chủ|Thiết bị đầu cuối|"
    "Máy chủ thư|Máy chủ tệp|Máy chủ proxy|Máy chủ web|Máy chủ miền|Truyền thông|Cơ sở dữ liệu|Thiết bị công nghiệp|Thiết bị y tế|Ô tô công nghiệp|"
    "Năng lượng|Raspberry|Arduino|Bộ xử lý|Bảng mạch|Thẻ RFID|Máy tính|Máy tính xách tay|Máy tính để bàn|Máy in|"
    "Điện thoại IP|Thiết bị VoIP|Hội nghị truyền hình|Máy quét|Điểm bán hàng|Đồng hồ|Máy quét mã vạch|";
constexpr char kVietnameseClasses[] =
    "Thiết bị mạng|Máy chủ và lưu trữ|Máy tính và laptop|Điện thoại và thiết bị đeo|Giải trí gia đình|Thiết bị nhà thông minh|An ninh và giám sát|Thiết bị tùy chỉnh và DIY|Thiết bị không xác định|";

constexpr char kLithuanianTypes[] =
    "Maršrutizatorius|Wi-Fi|Wi-Fi kartotuvas|NAS|Modemas|Komutatorius|Tinklų sietuvas|Ugniasienė|VPN|PoE komutatorius|"
    "USB|Mažoji celė|Debesis|UPS|Tinklo įrenginys|Bendras|Mobilusis|Planšetė|MP3 grotuvas|Elektroninių knygų skaityklė|"
    "Išmanusis laikrodis|Dėvimas įrenginys|Automobilis|Medijos grotuvas|Televizorius|Žaidimų konsolė|Srautinio perdavimo raktas|Garsiakalbis/Stiprintuvas|AV imtuvas|Kabelinės TV priedėlis|"
    "Diskų grotuvas|Palydovas|Garso grotuvas|Nuotolinio valdymo pultas|Radijas|Fotoaparatas|Skaitmeninis nuotraukų rėmelis|Mikrofonas|Projektorius|IP kamera|"
    "Išmanusis įrenginys|Išmanusis kištukinis lizdas|Apšvietimas|Balso asistentas|Termostatas|Energijos sistema|Saulės skydelis|Išmanusis skaitiklis|Šildymas ir vėdinimas|Išmanusis buitinis prietaisas|"
    "Išmanioji skalbyklė|Išmanusis šaldytuvas|Išmanusis siurblys|Miego technologijos|Sportas|Garažo vartai|Baseinas|Laistytuvas|Durų skambutis|Išmanioji spyna|"
    "Jutiklinis skydelis|Valdiklis|Svarstyklės|Žaislas|Robotas|Meteorologijos stotelė|Sveikatos monitorius|Kūdikio stebėjimo įrenginys|Gyvūnų stebėjimas|Signalizacija|"
    "Judesio detektorius|Apsaugos sistema|Dūmų detektorius|Vandens jutiklis|Jutiklis|Fingbox|Domotz Box|Virtualioji mašina|Serveris|Terminalas|"
    "Pašto serveris|Failų serveris|Tarpinis serveris|Žiniatinklio serveris|Domeno serveris|Ryšiai|Duomenų bazė|Pramoninis įrenginys|Medicinos prietaisas|Automobilių pramonė|"
    "Energetika|Raspberry|Arduino|Apdorojimo blokas|Spausdintinė plokštė|RFID žyma|Kompiuteris|Nešiojamasis kompiuteris|Stalinis kompiuteris|Spausdintuvas|"
    "IP telefonas|VoIP įrenginys|Vaizdo konferencijos|Skeneris|Pardavimo vieta|Laikrodis|Brūkšninių kodų skaitytuvas|";
constexpr char kLithuanianClasses[] =
    "Tinklo įranga|Serveriai ir saugyklos|Kompiuteriai ir nešiojamieji|Telefonai ir dėvimi įrenginiai|Namų pramogos|Išmaniųjų namų įrenginiai|Sauga ir stebėjimas|Savadarbiai ir DIY įrenginiai|Neatpažintas įrenginys|";

constexpr char kLatvianTypes[] =
    "Maršrutētājs|Wi-Fi|Wi-Fi pastiprinātājs|NAS|Modems|Komutators|Vārteja|Ugunsmūris|VPN|PoE komutators|"
    "USB|Mazā šūna|Mākonis|UPS|Tīkla ierīce|Vispārīgs|Mobilais|Planšetdators|MP3 atskaņotājs|E-grāmatu lasītājs|"
    "Viedpulkstenis|Valkājama ierīce|Automašīna|Multivides atskaņotājs|Televizors|Spēļu konsole|Straumēšanas ierīce|Skaļrunis/Pastiprinātājs|AV uztvērējs|Kabeļtelevīzijas pierīce|"
    "Disku atskaņotājs|Satelīts|Audio atskaņotājs|Tālvadības pults|Radio|Fotokamera|Digitālais foto rāmis|Mikrofons|Projektors|IP kamera|"
    "Viedierīce|Viedā kontaktligzda|Apgaismojums|Balss asistents|Termostats|Energosistēma|Saules panelis|Viedais skaitītājs|Apkure un ventilācija|Vieda sadzīves tehnika|"
    "Vieda veļas mašīna|Vieds ledusskapis|Vieds putekļsūcējs|Miega tehnoloģijas|Fitness|Garāžas vārti|Baseins|Laistītājs|Durvju zvans|Viedā slēdzene|"
    "Skārienpanelis|Kontrolieris|Svari|Rotaļlieta|Robots|Meteostacija|Veselības monitors|Bērnu uzraudzības ierīce|Mājdzīvnieku monitors|Signalizācija|"
    "Kustības detektors|Drošības sistēma|Dūmu detektors|Ūdens sensors|Sensors|Fingbox|Domotz Box|Virtuālā mašīna|Serveris|Terminālis|"
    "Pasta serveris|Failu serveris|Starpniekserveris|Tīmekļa serveris|Domēna serveris|Sakari|Datubāze|Rūpnieciska ierīce|Medicīniska ierīce|Autobūve|"
    "Enerģētika|Raspberry|Arduino|Apstrādes bloks|Iespiedshēmas plate|RFID birka|Dators|Klēpjdators|Galddators|Printeris|"
    "IP tālrunis|VoIP ierīce|Videokonferences|Skeneris|Tirdzniecības vieta|Pulkstenis|Svītrkodu skeneris|";
constexpr char kLatvianClasses[] =
    "Tīkla aprīkojums|Serveri un krātuves|Datori un klēpjdatori|Tālruņi un valkājamas ierīces|Mājas izklaide|Viedās mājas ierīces|Drošība un uzraudzība|Pielāgotas un DIY ierīces|Neidentificēta ierīce|";

constexpr char kEstonianTypes[] =
    "Ruuter|Wi-Fi|Wi-Fi võimendi|NAS|Modem|Kommutaator|Lüüs|Tulemüür|VPN|PoE kommutaator|"
    "USB|Väikerakk|Pilv|UPS|Võrguseade|Üldine|Mobiil|Tahvelarvuti|MP3-mängija|E-luger|"
    "Nutikell|Kantav seade|Auto|Meediamängija|Teler|Mängukonsool|Voogedastuspulk|Kõlar/Võimendi|AV-ressiiver|Kaabeltelevisiooni digiboks|"
    "Plaadimängija|Satelliit|Helimängija|Kaugjuhtimispult|Raadio|Fotokaamera|Digitaalne pildiraam|Mikrofon|Projektor|IP-kaamera|"
    "Nutiseade|Nutipistik|Valgustus|Häälassistent|Termostaat|Toitesüsteem|Päikesepaneel|Nutiarvesti|Küte ja ventilatsioon|Nutikas kodumasin|"
    "Nutikas pesumasin|Nutikas külmik|Nutikas tolmuimeja|Unetehnoloogia|Treening|Garaažiuks|Bassein|Vihmuti|Uksekell|Nutilukk|"
    "Puutepaneel|Kontroller|Kaal|Mänguasi|Robot|Ilmajaam|Terviseseire|Beebimonitor|Lemmikloomamonitor|Häire|"
    "Liikumisandur|Turvasüsteem|Suitsuandur|Veeandur|Andur|Fingbox|Domotz Box|Virtuaalmasin|Server|Terminal|"
    "Meiliserver|Failiserver|Puhverserver|Veebiserver|Domeeniserver|Side|Andmebaas|Tööstusseade|Meditsiiniseade|Autotööstus|"
    "Energia|Raspberry|Arduino|Töötlusüksus|Trükkplaat|RFID-silt|Arvuti|Sülearvuti|Lauaarvuti|Printer|"
    "IP-telefon|VoIP-seade|Videokonverents|Skanner|Müügikoht|Kell|Vöötkoodilugeja|";
constexpr char kEstonianClasses[] =
    "Võrguseadmed|Serverid ja salvestus|Arvutid ja sülearvutid|Telefonid ja kantavad seadmed|Kodumeelelahutus|Nutikodu seadmed|Turvalisus ja seire|Kohandatud ja DIY-seadmed|Tuvastamata seade|";

constexpr int countFields(const char* text) {
    int count = 0;
    for (; *text; ++text)
        count += *text == '|';
    return count;
}

static_assert(countFields(kChineseSimplifiedTypes) == 107 && countFields(kChineseSimplifiedClasses) == 9);
static_assert(countFields(kChineseTraditionalTypes) == 107 && countFields(kChineseTraditionalClasses) == 9);
static_assert(countFields(kCzechTypes) == 107 && countFields(kCzechClasses) == 9);
static_assert(countFields(kDanishTypes) == 107 && countFields(kDanishClasses) == 9);
static_assert(countFields(kDutchTypes) == 107 && countFields(kDutchClasses) == 9);
static_assert(countFields(kFinnishTypes) == 107 && countFields(kFinnishClasses) == 9);
static_assert(countFields(kFrenchTypes) == 107 && countFields(kFrenchClasses) == 9);
static_assert(countFields(kGermanTypes) == 107 && countFields(kGermanClasses) == 9);
static_assert(countFields(kItalianTypes) == 107 && countFields(kItalianClasses) == 9);
static_assert(countFields(kJapaneseTypes) == 107 && countFields(kJapaneseClasses) == 9);
static_assert(countFields(kKoreanTypes) == 107 && countFields(kKoreanClasses) == 9);
static_assert(countFields(kNorwegianTypes) == 107 && countFields(kNorwegianClasses) == 9);
static_assert(countFields(kPolishTypes) == 107 && countFields(kPolishClasses) == 9);
static_assert(countFields(kPortugueseTypes) == 107 && countFields(kPortugueseClasses) == 9);
static_assert(countFields(kRussianTypes) == 107 && countFields(kRussianClasses) == 9);
static_assert(countFields(kSpanishTypes) == 107 && countFields(kSpanishClasses) == 9);
static_assert(countFields(kSwedishTypes) == 107 && countFields(kSwedishClasses) == 9);
static_assert(countFields(kGreekTypes) == 107 && countFields(kGreekClasses) == 9);
static_assert(countFields(kUkrainianTypes) == 107 && countFields(kUkrainianClasses) == 9);
static_assert(countFields(kTurkishTypes) == 107 && countFields(kTurkishClasses) == 9);
static_assert(countFields(kHungarianTypes) == 107 && countFields(kHungarianClasses) == 9);
static_assert(countFields(kRomanianTypes) == 107 && countFields(kRomanianClasses) == 9);
static_assert(countFields(kBulgarianTypes) == 107 && countFields(kBulgarianClasses) == 9);
static_assert(countFields(kSlovakTypes) == 107 && countFields(kSlovakClasses) == 9);
static_assert(countFields(kSlovenianTypes) == 107 && countFields(kSlovenianClasses) == 9);
static_assert(countFields(kCroatianTypes) == 107 && countFields(kCroatianClasses) == 9);
static_assert(countFields(kIndonesianTypes) == 107 && countFields(kIndonesianClasses) == 9);
static_assert(countFields(kThaiTypes) == 107 && countFields(kThaiClasses) == 9);
static_assert(countFields(kVietnameseTypes) == 107 && countFields(kVietnameseClasses) == 9);
static_assert(countFields(kLithuanianTypes) == 107 && countFields(kLithuanianClasses) == 9);
static_assert(countFields(kLatvianTypes) == 107 && countFields(kLatvianClasses) == 9);
static_assert(countFields(kEstonianTypes) == 107 && countFields(kEstonianClasses) == 9);
static_assert(countFields(kEnglishClasses) == 9);

void addFields(TLangTable& table, const char* const* keys, const char* texts) {
    for (const char* start = texts; *start; ++keys) {
        const char* end = start;
        while (*end != '|')
            ++end;
        table.Add(*keys, std::string(start, end));
        start = end + 1;
    }
}

std::string englishTypeName(const std::string& key) {
    for (const auto& exception : kEnglishExceptions)
        if (key == exception.key)
            return exception.text;
    std::string text;
    bool wordStart = true;
    for (char c : key) {
        if (c == '_') {
            text += ' ';
            wordStart = true;
        } else {
            text += wordStart || c < 'A' || c > 'Z' ? c : char(c - 'A' + 'a');
            wordStart = false;
        }
    }
    return text;
}

} // namespace

namespace Nodique::Lang {

const std::vector<std::string>& TypeKeys() {
    static const std::vector<std::string> keys(std::begin(kTypeKeyList), std::end(kTypeKeyList));
    return keys;
}

const std::vector<std::string>& ClassKeys() {
    static const std::vector<std::string> keys(std::begin(kClassKeyList), std::end(kClassKeyList));
    return keys;
}

} // namespace Nodique::Lang

void TNodiqueLang::FillEnglish(TLangTable& table) {
    for (const char* key : kTypeKeyList)
        table.Add(key, englishTypeName(key));
}

void TDeviceClassLang::FillEnglish(TLangTable& table) {
    addFields(table, kClassKeyList, kEnglishClasses);
}

void TNodiqueLang::FillChineseSimplified(TLangTable& table) {
    addFields(table, kTypeKeyList, kChineseSimplifiedTypes);
}

void TDeviceClassLang::FillChineseSimplified(TLangTable& table) {
    addFields(table, kClassKeyList, kChineseSimplifiedClasses);
}

void TNodiqueLang::FillChineseTraditional(TLangTable& table) {
    addFields(table, kTypeKeyList, kChineseTraditionalTypes);
}

void TDeviceClassLang::FillChineseTraditional(TLangTable& table) {
    addFields(table, kClassKeyList, kChineseTraditionalClasses);
}

void TNodiqueLang::FillCzech(TLangTable& table) {
    addFields(table, kTypeKeyList, kCzechTypes);
}

void TDeviceClassLang::FillCzech(TLangTable& table) {
    addFields(table, kClassKeyList, kCzechClasses);
}

void TNodiqueLang::FillDanish(TLangTable& table) {
    addFields(table, kTypeKeyList, kDanishTypes);
}

void TDeviceClassLang::FillDanish(TLangTable& table) {
    addFields(table, kClassKeyList, kDanishClasses);
}

void TNodiqueLang::FillDutch(TLangTable& table) {
    addFields(table, kTypeKeyList, kDutchTypes);
}

void TDeviceClassLang::FillDutch(TLangTable& table) {
    addFields(table, kClassKeyList, kDutchClasses);
}

void TNodiqueLang::FillFinnish(TLangTable& table) {
    addFields(table, kTypeKeyList, kFinnishTypes);
}

void TDeviceClassLang::FillFinnish(TLangTable& table) {
    addFields(table, kClassKeyList, kFinnishClasses);
}

void TNodiqueLang::FillFrench(TLangTable& table) {
    addFields(table, kTypeKeyList, kFrenchTypes);
}

void TDeviceClassLang::FillFrench(TLangTable& table) {
    addFields(table, kClassKeyList, kFrenchClasses);
}

void TNodiqueLang::FillGerman(TLangTable& table) {
    addFields(table, kTypeKeyList, kGermanTypes);
}

void TDeviceClassLang::FillGerman(TLangTable& table) {
    addFields(table, kClassKeyList, kGermanClasses);
}

void TNodiqueLang::FillItalian(TLangTable& table) {
    addFields(table, kTypeKeyList, kItalianTypes);
}

void TDeviceClassLang::FillItalian(TLangTable& table) {
    addFields(table, kClassKeyList, kItalianClasses);
}

void TNodiqueLang::FillJapanese(TLangTable& table) {
    addFields(table, kTypeKeyList, kJapaneseTypes);
}

void TDeviceClassLang::FillJapanese(TLangTable& table) {
    addFields(table, kClassKeyList, kJapaneseClasses);
}

void TNodiqueLang::FillKorean(TLangTable& table) {
    addFields(table, kTypeKeyList, kKoreanTypes);
}

void TDeviceClassLang::FillKorean(TLangTable& table) {
    addFields(table, kClassKeyList, kKoreanClasses);
}

void TNodiqueLang::FillNorwegian(TLangTable& table) {
    addFields(table, kTypeKeyList, kNorwegianTypes);
}

void TDeviceClassLang::FillNorwegian(TLangTable& table) {
    addFields(table, kClassKeyList, kNorwegianClasses);
}

void TNodiqueLang::FillPolish(TLangTable& table) {
    addFields(table, kTypeKeyList, kPolishTypes);
}

void TDeviceClassLang::FillPolish(TLangTable& table) {
    addFields(table, kClassKeyList, kPolishClasses);
}

void TNodiqueLang::FillPortuguese(TLangTable& table) {
    addFields(table, kTypeKeyList, kPortugueseTypes);
}

void TDeviceClassLang::FillPortuguese(TLangTable& table) {
    addFields(table, kClassKeyList, kPortugueseClasses);
}

void TNodiqueLang::FillRussian(TLangTable& table) {
    addFields(table, kTypeKeyList, kRussianTypes);
}

void TDeviceClassLang::FillRussian(TLangTable& table) {
    addFields(table, kClassKeyList, kRussianClasses);
}

void TNodiqueLang::FillSpanish(TLangTable& table) {
    addFields(table, kTypeKeyList, kSpanishTypes);
}

void TDeviceClassLang::FillSpanish(TLangTable& table) {
    addFields(table, kClassKeyList, kSpanishClasses);
}

void TNodiqueLang::FillSwedish(TLangTable& table) {
    addFields(table, kTypeKeyList, kSwedishTypes);
}

void TDeviceClassLang::FillSwedish(TLangTable& table) {
    addFields(table, kClassKeyList, kSwedishClasses);
}

void TNodiqueLang::FillGreek(TLangTable& table) {
    addFields(table, kTypeKeyList, kGreekTypes);
}

void TDeviceClassLang::FillGreek(TLangTable& table) {
    addFields(table, kClassKeyList, kGreekClasses);
}

void TNodiqueLang::FillUkrainian(TLangTable& table) {
    addFields(table, kTypeKeyList, kUkrainianTypes);
}

void TDeviceClassLang::FillUkrainian(TLangTable& table) {
    addFields(table, kClassKeyList, kUkrainianClasses);
}

void TNodiqueLang::FillTurkish(TLangTable& table) {
    addFields(table, kTypeKeyList, kTurkishTypes);
}

void TDeviceClassLang::FillTurkish(TLangTable& table) {
    addFields(table, kClassKeyList, kTurkishClasses);
}

void TNodiqueLang::FillHungarian(TLangTable& table) {
    addFields(table, kTypeKeyList, kHungarianTypes);
}

void TDeviceClassLang::FillHungarian(TLangTable& table) {
    addFields(table, kClassKeyList, kHungarianClasses);
}

void TNodiqueLang::FillRomanian(TLangTable& table) {
    addFields(table, kTypeKeyList, kRomanianTypes);
}

void TDeviceClassLang::FillRomanian(TLangTable& table) {
    addFields(table, kClassKeyList, kRomanianClasses);
}

void TNodiqueLang::FillBulgarian(TLangTable& table) {
    addFields(table, kTypeKeyList, kBulgarianTypes);
}

void TDeviceClassLang::FillBulgarian(TLangTable& table) {
    addFields(table, kClassKeyList, kBulgarianClasses);
}

void TNodiqueLang::FillSlovak(TLangTable& table) {
    addFields(table, kTypeKeyList, kSlovakTypes);
}

void TDeviceClassLang::FillSlovak(TLangTable& table) {
    addFields(table, kClassKeyList, kSlovakClasses);
}

void TNodiqueLang::FillSlovenian(TLangTable& table) {
    addFields(table, kTypeKeyList, kSlovenianTypes);
}

void TDeviceClassLang::FillSlovenian(TLangTable& table) {
    addFields(table, kClassKeyList, kSlovenianClasses);
}

void TNodiqueLang::FillCroatian(TLangTable& table) {
    addFields(table, kTypeKeyList, kCroatianTypes);
}

void TDeviceClassLang::FillCroatian(TLangTable& table) {
    addFields(table, kClassKeyList, kCroatianClasses);
}

void TNodiqueLang::FillIndonesian(TLangTable& table) {
    addFields(table, kTypeKeyList, kIndonesianTypes);
}

void TDeviceClassLang::FillIndonesian(TLangTable& table) {
    addFields(table, kClassKeyList, kIndonesianClasses);
}

void TNodiqueLang::FillThai(TLangTable& table) {
    addFields(table, kTypeKeyList, kThaiTypes);
}

void TDeviceClassLang::FillThai(TLangTable& table) {
    addFields(table, kClassKeyList, kThaiClasses);
}

void TNodiqueLang::FillVietnamese(TLangTable& table) {
    addFields(table, kTypeKeyList, kVietnameseTypes);
}

void TDeviceClassLang::FillVietnamese(TLangTable& table) {
    addFields(table, kClassKeyList, kVietnameseClasses);
}

void TNodiqueLang::FillLithuanian(TLangTable& table) {
    addFields(table, kTypeKeyList, kLithuanianTypes);
}

void TDeviceClassLang::FillLithuanian(TLangTable& table) {
    addFields(table, kClassKeyList, kLithuanianClasses);
}

void TNodiqueLang::FillLatvian(TLangTable& table) {
    addFields(table, kTypeKeyList, kLatvianTypes);
}

void TDeviceClassLang::FillLatvian(TLangTable& table) {
    addFields(table, kClassKeyList, kLatvianClasses);
}

void TNodiqueLang::FillEstonian(TLangTable& table) {
    addFields(table, kTypeKeyList, kEstonianTypes);
}

void TDeviceClassLang::FillEstonian(TLangTable& table) {
    addFields(table, kClassKeyList, kEstonianClasses);
}
